#ifndef ZIMBREL_SOUNDGEN_DSP_H
#define ZIMBREL_SOUNDGEN_DSP_H

#include <cstddef>
#include <vector>

// Signal building blocks shared by the module's instruments and the sound effects.
// Everything is mono at 44100 Hz, as doubles in [-1, 1] until it is written out.
namespace dsp {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

inline int samplesOf(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }
// The time of sample n, in seconds.
inline double timeOf(std::size_t n) { return static_cast<double>(n) / kRate; }
// A buffer of that many seconds, all zero.
inline Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(samplesOf(seconds)), 0.0); }
double midiToHz(double midi);
double dbToGain(double db);

// RBJ biquad; coefficients can be changed between samples for sweeps.
class Biquad {
public:
    void lowpass(double hz, double q);
    void highpass(double hz, double q);
    void bandpass(double hz, double q); // 0 dB at the centre
    double process(double x);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// exp(-t / tau): the decay used by nearly every percussive sound.
double decay(double t, double tau);
// Linear rise over attack seconds, then 1.
double rise(double t, double attack);

// Adds src into dst from sample offset on, scaled by gain; dst grows as needed.
void mixInto(Buffer &dst, const Buffer &src, std::size_t offset, double gain);
void scale(Buffer &buffer, double gain);
double peak(const Buffer &buffer);
// Raised-cosine fades over the first and last samples, so the ends never click.
void fadeEnds(Buffer &buffer, int fadeInSamples, int fadeOutSamples);
// Removes DC and sub-audio rumble.
void highpassInPlace(Buffer &buffer, double hz);
// Gentle saturation that keeps small signals linear.
double softClip(double x);

// A sine whose pitch falls from fromHz towards toHz (time constant sweepTau)
// while it dies away (decayTau): the body of a drum or a thump.
Buffer drop(double fromHz, double toHz, double sweepTau, double decayTau, double seconds);

// One sine of an integer frequency: exactly periodic over one second, so any
// sum of them loops seamlessly over kRate samples.
double sineAt(int hz, long long sample, int phase);

} // namespace dsp

#endif
