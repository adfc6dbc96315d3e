#pragma once

#include "processor/ParameterReads.h"
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

/** A reader's table: one row per parameter, naming its ID and the settings field it fills with
    which conversion. A row is all it takes to add a parameter: BoundRows binds every row to its
    parameter once, when the reader is made, and fills a settings object from all of them per
    block, expanded at compile time into one direct store per row (no lookup, no call through a
    pointer, nothing allocated). Values pass through ParameterReads::Raw, so a NaN or infinity
    from a host reads as the parameter's last finite value. */
namespace ReaderRows
{
using ParameterReads::Choice;
using ParameterReads::Raw;

namespace detail
{
    template <typename>
    struct MemberPointer;

    template <typename Class_, typename Type_>
    struct MemberPointer<Type_ Class_::*>
    {
        using Class = Class_;
        using Type = Type_;
    };

    template <auto member>
    using ClassOf = typename MemberPointer<decltype (member)>::Class;

    template <auto member>
    using TypeOf = typename MemberPointer<decltype (member)>::Type;

    template <auto member>
    using ElementOf = typename TypeOf<member>::value_type;

    template <typename T>
    double asNumber (T v) noexcept
    {
        if constexpr (std::is_enum_v<T>)
            return (double) static_cast<std::underlying_type_t<T>> (v);
        else
            return (double) v;
    }

    template <auto member>
    double peekMember (const ClassOf<member>& s) noexcept { return asNumber (s.*member); }

    template <auto member, std::size_t i>
    double peekElement (const ClassOf<member>& s) noexcept { return asNumber ((s.*member)[i]); }

    template <auto member>
    double peekElementAt (const ClassOf<member>& s, std::size_t i) noexcept { return asNumber ((s.*member)[i]); }

    template <auto member>
    void storeValue (ClassOf<member>& s, const Raw& raw) noexcept { s.*member = static_cast<TypeOf<member>> (raw.get()); }

    template <auto member>
    void storeSwitch (ClassOf<member>& s, const Raw& raw) noexcept { s.*member = raw.on(); }

    template <auto member, int last>
    void storeIndex (ClassOf<member>& s, const Raw& raw) noexcept { s.*member = static_cast<TypeOf<member>> (raw.index (last)); }

    template <auto member>
    void storeChoice (ClassOf<member>& s, const Choice& choice) noexcept { s.*member = static_cast<TypeOf<member>> (choice.index()); }

    template <auto member, std::size_t i>
    void storeElement (ClassOf<member>& s, const Raw& raw) noexcept { (s.*member)[i] = static_cast<ElementOf<member>> (raw.get()); }

    template <auto member>
    void storeElementValue (ClassOf<member>& s, std::size_t i, const Raw& raw) noexcept
    {
        (s.*member)[i] = static_cast<ElementOf<member>> (raw.get());
    }

    template <auto member, int last>
    void storeElementIndex (ClassOf<member>& s, std::size_t i, const Raw& raw) noexcept
    {
        (s.*member)[i] = static_cast<ElementOf<member>> (raw.index (last));
    }
} // namespace detail

/** Where a row's value goes: `store` writes it, `peek` reads the field back as a number (for
    checks that each row fills a field of its own). */
template <typename Settings, typename Source = Raw>
struct Field
{
    void (*store) (Settings&, const Source&) noexcept;
    double (*peek) (const Settings&) noexcept;
};

/** The field as the value in its own unit. */
template <auto member>
inline constexpr Field<detail::ClassOf<member>> asValue { &detail::storeValue<member>, &detail::peekMember<member> };

/** A switch: on above 0.5. */
template <auto member>
inline constexpr Field<detail::ClassOf<member>> asSwitch { &detail::storeSwitch<member>, &detail::peekMember<member> };

/** A choice or integer, rounded and clamped to 0..last (an enum field takes it as its value). */
template <auto member, int last>
inline constexpr Field<detail::ClassOf<member>> asIndex { &detail::storeIndex<member, last>, &detail::peekMember<member> };

/** A choice parameter's index, clamped to its own list (read through ParameterReads::Choice). */
template <auto member>
inline constexpr Field<detail::ClassOf<member>, Choice> asChoice { &detail::storeChoice<member>, &detail::peekMember<member> };

/** Element i of an array field, as the value in its own unit. */
template <auto member, std::size_t i>
inline constexpr Field<detail::ClassOf<member>> asElement { &detail::storeElement<member, i>, &detail::peekElement<member, i> };

/** One parameter and where it goes. */
template <typename Settings_, typename Source_ = Raw>
struct Row
{
    using Settings = Settings_;
    using Source = Source_;

    const char* id;
    Field<Settings, Source> field;
};

/** The rows of a constexpr table, each bound to its parameter. */
template <const auto& rows>
class BoundRows
{
    using RowType = std::remove_cv_t<std::remove_reference_t<decltype (rows[0])>>;

public:
    using Settings = typename RowType::Settings;
    using Source = typename RowType::Source;
    static constexpr std::size_t size = std::size (rows);

    /** Throws std::logic_error when the tree lacks a row's parameter. */
    explicit BoundRows (juce::AudioProcessorValueTreeState& state)
        : sources (bind (state, std::make_index_sequence<size>()))
    {
    }

    /** Every row's field of `s`. */
    void read (Settings& s) const noexcept { readRows (s, std::make_index_sequence<size>()); }

    /** The bound parameter of the row with this ID, for a value read apart from the settings. */
    template <const char* id>
    const Source& source() const noexcept
    {
        constexpr std::size_t i = rowOf (id);
        static_assert (i < size, "no row of the table has this ID");
        return sources[i];
    }

private:
    static constexpr std::size_t rowOf (const char* id) noexcept
    {
        for (std::size_t i = 0; i < size; ++i)
            if (rows[i].id == id)
                return i;

        return size;
    }

    template <std::size_t... I>
    static std::array<Source, size> bind (juce::AudioProcessorValueTreeState& state, std::index_sequence<I...>)
    {
        return { Source (state, rows[I].id)... };
    }

    template <std::size_t... I>
    void readRows (Settings& s, std::index_sequence<I...>) const noexcept
    {
        (readRow<I> (s), ...);
    }

    template <std::size_t I>
    void readRow (Settings& s) const noexcept
    {
        constexpr auto store = rows[I].field.store;
        store (s, sources[I]);
    }

    const std::array<Source, size> sources;
};

/** A family of parameters, one per element of an array field; `idOf` names element i's. */
template <typename Settings_, std::size_t count>
struct FamilyRow
{
    using Settings = Settings_;
    static constexpr std::size_t size = count;

    juce::String (*idOf) (int index);
    void (*store) (Settings&, std::size_t index, const Raw&) noexcept;
    double (*peek) (const Settings&, std::size_t index) noexcept;
};

/** Every element as the value in its own unit. */
template <auto member>
constexpr FamilyRow<detail::ClassOf<member>, std::tuple_size_v<detail::TypeOf<member>>> asElements (juce::String (*idOf) (int))
{
    return { idOf, &detail::storeElementValue<member>, &detail::peekElementAt<member> };
}

/** Every element as an index, rounded and clamped to 0..last. */
template <auto member, int last>
constexpr FamilyRow<detail::ClassOf<member>, std::tuple_size_v<detail::TypeOf<member>>> asElementIndexes (juce::String (*idOf) (int))
{
    return { idOf, &detail::storeElementIndex<member, last>, &detail::peekElementAt<member> };
}

/** A constexpr family, each element bound to its parameter. */
template <const auto& family>
class BoundFamily
{
    using FamilyType = std::remove_cv_t<std::remove_reference_t<decltype (family)>>;

public:
    using Settings = typename FamilyType::Settings;
    static constexpr std::size_t size = FamilyType::size;

    /** Throws std::logic_error when the tree lacks one of the family. */
    explicit BoundFamily (juce::AudioProcessorValueTreeState& state)
        : sources (bind (state, std::make_index_sequence<size>()))
    {
    }

    /** The first `count` elements of `s` (all by default); the others are left as they are. */
    void read (Settings& s, int count = (int) size) const noexcept
    {
        constexpr auto store = family.store;

        for (int i = 0; i < count && i < (int) size; ++i)
            store (s, (std::size_t) i, sources[(std::size_t) i]);
    }

private:
    template <std::size_t... I>
    static std::array<Raw, size> bind (juce::AudioProcessorValueTreeState& state, std::index_sequence<I...>)
    {
        return { Raw (state, family.idOf ((int) I))... };
    }

    const std::array<Raw, size> sources;
};
} // namespace ReaderRows
