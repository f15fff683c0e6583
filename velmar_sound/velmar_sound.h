// Velmar's 3D-sound module: a thin layer over the OpenAL binding. The listener,
// buffers filled from WAV files, sources playing a buffer from a position, and an
// error box after each step that creates something. The routines live in namespace
// `velmar`, beside the rest of the library. The module keeps no state: buffer and
// source names live in the caller's variables, the device and context in the binding.
//
// Without a loaded library every routine is harmless: the binding's entry points
// then do nothing.
#pragma once

#include <cstdint>
#include <string>

#include "velmar.h"

namespace velmar {

// ---- Library ----------------------------------------------------------------------

// The OpenAL library InitSound3D loads: "libopenal.so.1".
extern VELMAR_API const char *Sound3DLibrary;

// ---- Errors -----------------------------------------------------------------------

// Shows "<Error>: <OpenAL's text> !" in a box captioned "Error" when an OpenAL error is
// pending (OpenAL's standard name of the code when it gives no text); clears the error.
VELMAR_API void CheckErrorSound3D(const std::string &Error);

// ---- Start and end -----------------------------------------------------------------

// Loads OpenAL, opens the default device and places the listener. True when the library
// loaded, also without an audio device.
VELMAR_API bool InitSound3D(TGLVector Pos, TGLVector Vel, TGLVector Dir, TGLVector Up);
// Destroys the context and closes the device; the library stays loaded.
VELMAR_API void DeInitSound3D();

// ---- Listener ----------------------------------------------------------------------

// Moves the listener; its velocity and orientation stay.
VELMAR_API void SetMyPosSound3D(TGLVector V);

// ---- Buffers -----------------------------------------------------------------------

// A new buffer in Buffer, filled from the WAV file. A missing file does nothing; a FIFO,
// device, socket or directory in its place is not read and is named on standard error. A
// file the reader refuses, or not mono/stereo at 8/16 bits, leaves the buffer empty and says
// why on standard error. Data that ends inside a sample frame is uploaded without that
// partial frame, with a line on standard error.
VELMAR_API void LoadSound3D(const std::string &WavFile, std::uint32_t &Buffer);
// Deletes the buffer if it is one; Buffer keeps its value.
VELMAR_API void UnloadSound3D(std::uint32_t &Buffer);

// ---- Sources -----------------------------------------------------------------------

// A new source in Source playing Buffer from Pos with Vel, pitch and gain 1, looping or not.
// The source is not started.
VELMAR_API void CreateSourceSound3D(TGLVector Pos, TGLVector Vel, std::uint32_t &Buffer,
                                    std::uint32_t &Source, bool Loop);
// Deletes the source if it is one; Source keeps its value.
VELMAR_API void DestroySourceSound3D(std::uint32_t &Source);
VELMAR_API void PlaySound3D(std::uint32_t &Source); // starts (or restarts) the source
VELMAR_API void
RePlaySound3D(std::uint32_t &Source);               // back to its start, silent, until played again
VELMAR_API void StopSound3D(std::uint32_t &Source); // stops the source

} // namespace velmar
