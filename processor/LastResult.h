#pragma once

#include <cstring>

/** The last result of a pure function of a few arguments, worked out again only when an argument
    changed. Arguments are compared by their bits, so a repeated NaN, like any repeated value,
    gives back the result it gave before; the function must depend on nothing but them. For the
    block set-ups whose transcendental functions see the same values block after block. */
template <typename Result, typename... Args>
class LastResult
{
public:
    template <typename Fn>
    Result operator() (Fn&& fn, Args... args) noexcept
    {
        unsigned char now[kBytes];
        std::size_t at = 0;
        ((std::memcpy (now + at, &args, sizeof (Args)), at += sizeof (Args)), ...);

        if (! known || std::memcmp (now, key, kBytes) != 0)
        {
            result = fn (args...);
            std::memcpy (key, now, kBytes);
            known = true;
        }

        return result;
    }

private:
    static constexpr std::size_t kBytes = (sizeof (Args) + ... + 0);
    unsigned char key[kBytes] {};
    Result result {};
    bool known = false;
};
