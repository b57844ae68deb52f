#ifndef ZIMBREL_TOOLS_ARTGEN_COLOURVISION_H
#define ZIMBREL_TOOLS_ARTGEN_COLOURVISION_H

// How a colour looks to a player with one of the three common colour-vision
// deficiencies: the whole loss of the long (red), the middle (green) or the
// short (blue) cones. The matrices are the full-severity ones of Machado,
// Oliveira and Fernandes (2009), applied to linear light. Header only: the art
// generator draws its review sheet with it and the art tests check the marks
// with it.

#include <cmath>
#include <cstdint>

enum ENUM_VISION { VISION_NORMAL = 0, VISION_PROTAN, VISION_DEUTAN, VISION_TRITAN, VISION_COUNT };

inline const char *visionName(int v)
{
    static const char *names[VISION_COUNT] = {"normal", "no red cones", "no green cones", "no blue cones"};
    return names[v];
}

inline double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double linearToSrgb(double c)
{
    c = c < 0 ? 0 : c > 1 ? 1 : c;
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Simulates vision v on one 8-bit colour, in place.
inline void simulateVision(int v, uint8_t &r, uint8_t &g, uint8_t &b)
{
    static const double m[VISION_COUNT][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998},
        {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881},
        {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900},
    };
    const double *k = m[v];
    const double lr = srgbToLinear(r / 255.0), lg = srgbToLinear(g / 255.0), lb = srgbToLinear(b / 255.0);
    const double out[3] = {k[0] * lr + k[1] * lg + k[2] * lb, k[3] * lr + k[4] * lg + k[5] * lb,
                           k[6] * lr + k[7] * lg + k[8] * lb};
    r = uint8_t(std::lround(linearToSrgb(out[0]) * 255));
    g = uint8_t(std::lround(linearToSrgb(out[1]) * 255));
    b = uint8_t(std::lround(linearToSrgb(out[2]) * 255));
}

#endif
