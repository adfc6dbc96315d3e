#pragma once

/** The vector extensions this processor has, for the loops that have copies built for them. Each
    copy keeps the plain code's arithmetic (none brings a fused multiply-add), so whichever runs
    gives the same bits. Asked once while the library's statics are set up, never on the audio
    thread; not through an ifunc, whose resolver runs while the loader relocates the program,
    before a sanitizer's runtime is up (an instrumented one crashes there). */
#if defined (__x86_64__) && defined (__GNUC__)
namespace CpuFeatures
{
inline const bool avx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();

inline const bool avx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

inline const bool avx512f = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") != 0;
}();
} // namespace CpuFeatures
#endif
