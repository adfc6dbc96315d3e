#include "processor/RealFft.h"

#include <fftw3.h>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
// FFTW's planner keeps global state: plans are made and destroyed one at a time, process-wide.
std::mutex& kvd_plannerMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

RealFft::RealFft (int order)
    : size (1 << order)
{
    time = static_cast<float*> (fftwf_malloc (sizeof (float) * (size_t) size));
    auto* bins = static_cast<fftwf_complex*> (fftwf_malloc (sizeof (fftwf_complex) * (size_t) getNumBins()));

    if (time == nullptr || bins == nullptr)
    {
        fftwf_free (time);
        fftwf_free (bins);
        throw std::bad_alloc();
    }

    // fftwf_complex is float[2], laid out as std::complex<float> (guaranteed by both).
    spectrum = reinterpret_cast<std::complex<float>*> (bins);
    std::memset (time, 0, sizeof (float) * (size_t) size);
    std::memset (bins, 0, sizeof (fftwf_complex) * (size_t) getNumBins());

    {
        const std::lock_guard<std::mutex> lock (kvd_plannerMutex());
        // Estimated plans: quick to make and the same on every run, so results are repeatable.
        forwardPlan = fftwf_plan_dft_r2c_1d (size, time, bins, FFTW_ESTIMATE);
        inversePlan = fftwf_plan_dft_c2r_1d (size, bins, time, FFTW_ESTIMATE);
    }

    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        release();
        throw std::bad_alloc();
    }
}

RealFft::~RealFft()
{
    release();
}

void RealFft::release() noexcept
{
    {
        const std::lock_guard<std::mutex> lock (kvd_plannerMutex());

        if (forwardPlan != nullptr)
            fftwf_destroy_plan (forwardPlan);

        if (inversePlan != nullptr)
            fftwf_destroy_plan (inversePlan);
    }

    forwardPlan = inversePlan = nullptr;
    fftwf_free (spectrum);
    fftwf_free (time);
    spectrum = nullptr;
    time = nullptr;
}

void RealFft::forward() noexcept
{
    fftwf_execute_dft_r2c (forwardPlan, time, reinterpret_cast<fftwf_complex*> (spectrum));
}

void RealFft::inverse() noexcept
{
    fftwf_execute_dft_c2r (inversePlan, reinterpret_cast<fftwf_complex*> (spectrum), time);
}
