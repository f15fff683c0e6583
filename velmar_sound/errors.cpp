// The sound layer's error report.
#include <cstdio>

#include "openal.h"
#include "velmar_sound.h"

namespace velmar {

namespace {

// OpenAL's standard names of its error codes, which OpenAL Soft gives only with a current
// context: without one (no audio device) the message keeps its form all the same.
std::string StandardName(ALenum Code) {
  switch (Code) {
  case AL_INVALID_NAME: return "Invalid Name";
  case AL_INVALID_ENUM: return "Invalid Enum";
  case AL_INVALID_VALUE: return "Invalid Value";
  case AL_INVALID_OPERATION: return "Invalid Operation";
  case AL_OUT_OF_MEMORY: return "Out of Memory";
  default: {
    char number[32];
    std::snprintf(number, sizeof number, "errore 0x%04X", static_cast<unsigned>(Code));
    return number;
  }
  }
}

} // namespace

void CheckErrorSound3D(const std::string &Error) {
  const ALenum code = openal::alGetError();
  if (code == AL_NO_ERROR) return;
  const ALchar *said = openal::alGetString(code);
  const std::string text = said != nullptr && said[0] != '\0' ? said : StandardName(code);
  const std::string message = Error + ": " + text + " !";
  platform::MessageBox(0, message.c_str(), "Error", platform::MB_OK);
}

} // namespace velmar
