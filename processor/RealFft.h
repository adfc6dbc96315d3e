#pragma once

#include <complex>

struct fftwf_plan_s;

/** A real-input FFT of one power-of-two size through FFTW (single precision).

    The object owns its two buffers (from fftwf_malloc, so they carry the alignment FFTW planned
    for) and a forward and an inverse plan made when it is constructed, never while audio runs.
    FFTW's planner is not thread-safe: every plan is made and destroyed under one process-wide
    lock, so instances may be built and destroyed on different threads at once. Running the
    transforms takes no lock and allocates nothing; one object serves one thread at a time.

    Conventions: forward() is unscaled, X[k] = sum x[n] exp(-2 pi i k n / N), like
    juce::dsp::FFT's forward transform. inverse() is unscaled as well: its result is N times the
    signal (juce::dsp::FFT's inverse divides by N), so callers fold 1/N into their own gain. */
class RealFft
{
public:
    explicit RealFft (int order);
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return size / 2 + 1; }

    /** Time-domain buffer of getSize() floats: the input of forward(), the output of inverse(). */
    float* getTimeData() noexcept { return time; }

    /** Spectrum buffer of getNumBins() bins (DC up to Nyquist): the output of forward(), the
        input of inverse(). */
    std::complex<float>* getSpectrum() noexcept { return spectrum; }

    /** Time data to spectrum. */
    void forward() noexcept;

    /** Spectrum (taken as the lower half of a Hermitian spectrum) to time data, unscaled. The
        spectrum buffer is overwritten. */
    void inverse() noexcept;

private:
    void release() noexcept;

    int size = 0;
    float* time = nullptr;
    std::complex<float>* spectrum = nullptr;
    fftwf_plan_s* forwardPlan = nullptr;
    fftwf_plan_s* inversePlan = nullptr;
};
