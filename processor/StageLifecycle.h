#pragma once

#include <type_traits>
#include <utility>

/** What every render stage is prepared for: the sample rate (already checked: finite and
    positive), the longest block the host will send and the channel count the stage serves. */
struct StageSpec
{
    double sampleRate = 44100.0;
    int maximumBlockSize = 0;
    int numChannels = 0;
};

/** The lifecycle every render stage offers, checked when its header is compiled:
      prepare (const StageSpec&) set up for a sample rate, block size and channel count; runs
                           while no block renders (the processor's preparation), never in a block
      reset ()             back to the state of a new object: silence in gives silence out
      beginBlock (settings) the per-block set-up, from that block's decoded `Settings`
      process (...)        what the render calls to render; the stage's state is its own and
                           changes only through these
    C++17 has no concepts, so the check is a trait and a static_assert beside each stage. Every
    member is checked through a call of its shape, so an overloaded one passes too; process has a
    different shape in each stage, so each stage names the argument types the render passes. */
namespace StageLifecycle
{
template <typename T, typename = void> struct HasReset : std::false_type {};
template <typename T>
struct HasReset<T, std::void_t<decltype (std::declval<T&>().reset())>> : std::true_type {};

template <typename T, typename = void> struct HasPrepare : std::false_type {};
template <typename T>
struct HasPrepare<T, std::void_t<decltype (std::declval<T&>().prepare (std::declval<const StageSpec&>()))>> : std::true_type {};

template <typename T, typename = void, typename... Args> struct HasProcessImpl : std::false_type {};
template <typename T, typename... Args>
struct HasProcessImpl<T, std::void_t<decltype (std::declval<T&>().process (std::declval<Args>()...))>, Args...> : std::true_type {};

/** process (args...) can be called with these argument types. */
template <typename T, typename... Args>
using HasProcess = HasProcessImpl<T, void, Args...>;

template <typename T, typename = void> struct HasBlockSetUp : std::false_type {};
template <typename T>
struct HasBlockSetUp<T, std::void_t<typename T::Settings,
                                    decltype (std::declval<T&>().beginBlock (std::declval<const typename T::Settings&>()))>>
    : std::true_type {};

/** prepare (const StageSpec&), reset () and process (Args...). */
template <typename T, typename... ProcessArgs>
constexpr bool isStage = HasPrepare<T>::value && HasReset<T>::value && HasProcess<T, ProcessArgs...>::value;

/** A stage with per-block set-up: beginBlock takes its `Settings` alone. */
template <typename T, typename... ProcessArgs>
constexpr bool isStageWithBlockSetUp = isStage<T, ProcessArgs...> && HasBlockSetUp<T>::value;
} // namespace StageLifecycle
