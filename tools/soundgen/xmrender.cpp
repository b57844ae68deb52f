// Renders the module from one order to a stereo WAV, for listening and measuring:
//   xmrender <module.xm> <order> <seconds> <out.wav> [channel]
// Prints the order reached at every second, so a tune's loop can be followed.
// With a channel number only that channel sounds, to weigh the mix part by part.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>

#include "tools/soundgen/Wav.h"

int main(int argc, char **argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: xmrender <module.xm> <order> <seconds> <out.wav> [channel]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    openmpt::module_ext module(bytes);
    if (argc == 6) {
        auto *mixer = static_cast<openmpt::ext::interactive *>(module.get_interface(openmpt::ext::interactive_id));
        for (int ch = 0; ch < module.get_num_channels(); ++ch)
            mixer->set_channel_mute_status(ch, ch != std::atoi(argv[5]));
    }
    module.set_repeat_count(-1);
    module.set_position_order_row(std::atoi(argv[2]), 0);
    const int seconds = std::atoi(argv[3]);
    std::vector<float> frames(2 * dsp::kRate);
    dsp::Buffer mixed;
    float top = 0;
    for (int s = 0; s < seconds; ++s) {
        module.read_interleaved_stereo(dsp::kRate, dsp::kRate, frames.data());
        for (float x : frames) {
            top = std::max(top, std::abs(x));
            mixed.push_back(x);
        }
        std::printf("%d:%d ", s + 1, module.get_current_order());
    }
    std::printf("\npeak %.4f\n", top);
    return writeWav(argv[4], toPcm16(mixed), 2) ? 0 : 1;
}
