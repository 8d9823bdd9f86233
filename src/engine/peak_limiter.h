#pragma once
// A look-ahead peak limiter for the final mix: the sum of the music and every effect playing at
// once can go past full scale even when each of them stays well under it. The limiter holds the
// mix under a ceiling by turning its gain down just before a peak and back up afterwards, so
// nothing is clipped and what stays under the ceiling is passed through unchanged.
//
// How the gain is found, per frame (one sample of every channel, linked so the stereo image
// does not move):
//   1. the gain the frame needs: ceiling / its loudest sample, or 1 when it is under the ceiling;
//   2. the smallest needed gain of the last `lookahead` frames (a hold as long as the look-ahead);
//   3. a release: the held gain may rise back towards 1 only at the release rate;
//   4. the average of the last `lookahead` values of 3, a ramp with no step in it.
// The sound is delayed by lookahead - 1 frames, so the ramp of 4 has reached the needed gain when
// the peak comes out: every value averaged for that frame is at most its needed gain. Plain
// arithmetic on floats; no allocation after construction, so it can run in an audio callback.

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class PeakLimiter {
  public:
    struct Settings {
        float ceiling = 0.871f;            // -1.2 dBFS: the highest sample the limiter lets out
        double lookaheadSeconds = 0.0015;  // the ramp down before a peak
        double releaseSeconds = 0.08;      // time constant of the way back up after one
    };

    PeakLimiter(int channels, int sampleRate, Settings settings);
    PeakLimiter(int channels, int sampleRate) : PeakLimiter(channels, sampleRate, Settings{}) {}

    // Limits interleaved samples in place (whole frames; a partial frame at the end is left
    // out). Calls may split the sound anywhere between frames: the state carries over. A sample
    // that is not a finite number is taken as silence.
    void process(std::span<float> interleaved);

    // Frames the sound comes out later than it went in.
    std::size_t latencyFrames() const { return lookahead_ - 1; }
    float ceiling() const { return ceiling_; }
    int channels() const { return channels_; }

  private:
    int channels_;
    float ceiling_;
    std::size_t lookahead_;
    float release_;  // the share of the way back to 1 made each frame

    // The smallest needed gain of the last lookahead_ frames, kept as a queue of the frames
    // whose needed gain is under every later one's (a ring of lookahead_ entries): its front
    // is the minimum, and each frame enters and leaves it once.
    float windowMinimum(float needed);

    std::vector<float> delayed_;  // lookahead_ - 1 frames of sound on their way out (a ring)
    std::vector<std::size_t> queueFrame_;
    std::vector<float> queueGain_;
    std::size_t queueFront_ = 0;
    std::size_t queueSize_ = 0;
    std::size_t frame_ = 0;    // frames taken in so far
    std::vector<float> held_;  // the released gains of the last lookahead_ frames (a ring)
    double heldSum_;           // the sum of held_
    float released_ = 1.0f;
    std::size_t at_ = 0;  // where the next frame goes in the rings of lookahead_ entries
    std::size_t delayAt_ = 0;
};

}  // namespace engine
