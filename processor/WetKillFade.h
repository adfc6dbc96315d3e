#pragma once

#include "processor/StageLifecycle.h"
#include <algorithm>
#include <cmath>

/** The wet-kill fade: "WETKILL" fades the wet out over 5 ms, then the delay memory is emptied
    and the wet stays silent; releasing it fades the wet back in over 5 ms. */
class WetKillFade
{
public:
    /** One block's set-up. */
    struct Settings
    {
        bool killOn = false;          // "WETKILL"
    };

    /** The fade length for the sample rate, and the rest state of a new fade. */
    void prepare (const StageSpec& spec) noexcept
    {
        fadeSamples = std::max ((int) std::lround (spec.sampleRate * 0.005), 1);
        reset();
    }

    /** Rest state with the switch where it is now: silent when the kill is on, else full wet, no
        fade. The processor sets it at preparation, after prepare. */
    void startAt (bool killOn) noexcept
    {
        wasOn = blockKillOn = killOn;
        wetLevel = fadeFrom = fadeTo = killOn ? 0.0f : 1.0f;
        fadeRemaining = fadeLength = 0;
        fadeOutActive = false;
    }

    /** Back to the state of a new fade: full wet, the switch off, no fade. */
    void reset() noexcept { startAt (false); }

    /** Block start: starts a fade when the switch moved since the last block. */
    void beginBlock (const Settings& settings) noexcept
    {
        const bool killOn = settings.killOn;

        if (killOn && ! wasOn)
        {
            fadeOutActive = true;
            startFade (0.0f);
        }
        else if (! killOn && wasOn && ! fadeOutActive)
        {
            startFade (1.0f);
        }

        blockKillOn = wasOn = killOn;
    }

    /** One sample of the fade. Returns true when the fade-out has just ended, at which point the
        caller empties the delay memory. */
    bool process() noexcept
    {
        if (fadeRemaining >= 1)
        {
            float t = fadeLength < 1 ? 1.0f : (float) (fadeLength - fadeRemaining + 1) / (float) fadeLength;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            wetLevel = fadeFrom + t * (fadeTo - fadeFrom);

            if (--fadeRemaining == 0)
                wetLevel = fadeTo;
        }

        wetLevel = wetLevel < 0.0f ? 0.0f : (wetLevel > 1.0f ? 1.0f : wetLevel);

        if (fadeOutActive && wetLevel <= 1.0e-4f)
        {
            fadeOutActive = false;
            wetLevel = 0.0f;

            if (! blockKillOn)
                startFadeFromSilence();

            return true;
        }

        return false;
    }

    /** The taps run unless the kill holds the wet silent. */
    bool isWetActive (bool killOn) const noexcept
    {
        return ! (killOn && ! fadeOutActive && wetLevel <= 1.0e-4f);
    }

    float getWetLevel() const noexcept { return wetLevel; }

    /** No fade runs: until the switch moves, every step leaves the level and the activity as
        they are and empties nothing. */
    bool isSteady() const noexcept { return fadeRemaining == 0 && ! fadeOutActive; }
    int getFadeRemaining() const noexcept { return fadeRemaining; }
    bool isFadingOut() const noexcept { return fadeOutActive; }

private:
    void startFade (float target) noexcept
    {
        fadeFrom = wetLevel < 0.0f ? 0.0f : (wetLevel > 1.0f ? 1.0f : wetLevel);
        fadeTo = target;
        fadeLength = fadeRemaining = fadeSamples;
    }

    void startFadeFromSilence() noexcept
    {
        fadeFrom = 0.0f;
        fadeTo = 1.0f;
        fadeLength = fadeRemaining = fadeSamples;
    }

    float wetLevel = 1.0f, fadeFrom = 1.0f, fadeTo = 1.0f;
    int fadeRemaining = 0, fadeLength = 0;
    int fadeSamples = 221;   // 5 ms at 44.1 kHz until prepared
    bool fadeOutActive = false, wasOn = false;
    bool blockKillOn = false;   // the switch of the current block
};

static_assert (StageLifecycle::isStageWithBlockSetUp<WetKillFade>);   // process ()
