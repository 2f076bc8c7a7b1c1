// The two sounds of the typewriter, synthesised: no recording, so they are reproducible
// and free of anyone's rights.
#pragma once

#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// A key strike: the typebar's sharp click on the platen, a short rattle of the mechanism
// and a low thunk of the body; about 70 ms.
std::vector<double> KeyStrike();

// A carriage return: the lever, the ratchet clicking while the carriage slides back, the
// knock of the carriage at its stop, and the margin bell; 950 ms in all.
std::vector<double> CarriageReturn();

}  // namespace assetgen
