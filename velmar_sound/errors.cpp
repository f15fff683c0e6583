// The sound layer's error report.
#include <cstdio>

#include "openal.h"
#include "velmar_sound.h"

namespace velmar {

void CheckErrorSound3D(const std::string &Error) {
  const ALenum code = openal::alGetError();
  if (code == AL_NO_ERROR) return;
  // OpenAL Soft gives no text without a current context; the code then stands in for it.
  std::string text;
  if (const ALchar *said = openal::alGetString(code)) {
    text = said;
  } else {
    char number[32];
    std::snprintf(number, sizeof number, "errore 0x%04X", static_cast<unsigned>(code));
    text = number;
  }
  const std::string message = Error + ": " + text + " !";
  platform::MessageBox(0, message.c_str(), "Error", platform::MB_OK);
}

} // namespace velmar
