#pragma once

#include <type_traits>
#include <utility>

/** The lifecycle every render stage offers, checked when its header is compiled:
      prepare (...)        set up for a sample rate / block size; the audio thread never does this
      reset ()             back to the state of a new object: silence in gives silence out
      beginBlock (settings) the per-block set-up, from that block's decoded `Settings`
      process (...)        renders; the stage's state is its own and changes only through these
    C++17 has no concepts, so the check is a trait and a static_assert beside each stage. A stage
    whose prepare, process or beginBlock is overloaded cannot be named by address, which is why
    the trait looks for the members by name through their call shapes where it can. */
namespace StageLifecycle
{
template <typename T, typename = void> struct HasReset : std::false_type {};
template <typename T>
struct HasReset<T, std::void_t<decltype (std::declval<T&>().reset())>> : std::true_type {};

template <typename T, typename = void> struct HasPrepare : std::false_type {};
template <typename T>
struct HasPrepare<T, std::void_t<decltype (&T::prepare)>> : std::true_type {};

template <typename T, typename = void> struct HasProcess : std::false_type {};
template <typename T>
struct HasProcess<T, std::void_t<decltype (&T::process)>> : std::true_type {};

template <typename T, typename = void> struct HasBlockSetUp : std::false_type {};
template <typename T>
struct HasBlockSetUp<T, std::void_t<typename T::Settings,
                                    decltype (std::declval<T&>().beginBlock (std::declval<const typename T::Settings&>()))>>
    : std::true_type {};

/** prepare, reset and process. */
template <typename T>
constexpr bool isStage = HasPrepare<T>::value && HasReset<T>::value && HasProcess<T>::value;

/** A stage with per-block set-up: beginBlock takes its `Settings` alone. */
template <typename T>
constexpr bool isStageWithBlockSetUp = isStage<T> && HasBlockSetUp<T>::value;
} // namespace StageLifecycle
