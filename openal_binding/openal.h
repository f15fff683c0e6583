// The OpenAL binding: loads the OpenAL library at run time and gives its 90
// functions as entry-point variables named exactly as the functions; opens and
// closes the default device; reads WAV files into sample blocks.
//
// Everything lives in namespace `openal`, so the variables never collide with
// the prototypes that <AL/al.h> and <AL/alc.h> declare. The program never links
// libopenal: call `openal::alGenBuffers(1, &Name)`, never `::alGenBuffers`.
//
// Entry points are never null. Each starts at a do-nothing function of its own
// signature (`MissingEntry<T>`: it returns 0, false or null, or nothing), and is
// put back there whenever a lookup finds nothing or the library is released. A
// call through an entry point the library lacks therefore does nothing instead
// of crashing; `IsMissing(Entry)` tells the two apart.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/files.h"
#include "platform/platform.h"

namespace openal {

// ---- Entry points ------------------------------------------------------------------

// alHint belongs to OpenAL 1.0; the 1.1 headers no longer declare its pointer type.
typedef void(AL_APIENTRY *LPALHINT)(ALenum target, ALenum mode);

// The do-nothing stand-in for an entry point of type F.
template <typename F> struct TMissingEntry;
template <typename R, typename... A> struct VELMAR_API TMissingEntry<R (*)(A...)> {
  static R Call(A...) {
    if constexpr (std::is_void_v<R>)
      return;
    else
      return R{};
  }
};
template <typename F> inline constexpr F MissingEntry = &TMissingEntry<F>::Call;

// True while the entry point holds no address in the loaded library.
template <typename F> bool IsMissing(F Entry) {
  return Entry == MissingEntry<F>;
}

// The 89 entry points that InitOpenAL resolves through alProcedure, in its order.
#define OPENAL_ENTRY_POINTS(X)                                                                     \
  /* State and errors */                                                                           \
  X(LPALENABLE, alEnable)                                                                          \
  X(LPALDISABLE, alDisable)                                                                        \
  X(LPALISENABLED, alIsEnabled)                                                                    \
  X(LPALHINT, alHint)                                                                              \
  X(LPALGETBOOLEANV, alGetBooleanv)                                                                \
  X(LPALGETINTEGERV, alGetIntegerv)                                                                \
  X(LPALGETFLOATV, alGetFloatv)                                                                    \
  X(LPALGETDOUBLEV, alGetDoublev)                                                                  \
  X(LPALGETSTRING, alGetString)                                                                    \
  X(LPALGETBOOLEAN, alGetBoolean)                                                                  \
  X(LPALGETINTEGER, alGetInteger)                                                                  \
  X(LPALGETFLOAT, alGetFloat)                                                                      \
  X(LPALGETDOUBLE, alGetDouble)                                                                    \
  X(LPALGETERROR, alGetError)                                                                      \
  X(LPALISEXTENSIONPRESENT, alIsExtensionPresent)                                                  \
  X(LPALGETENUMVALUE, alGetEnumValue)                                                              \
  /* Listener */                                                                                   \
  X(LPALLISTENERF, alListenerf)                                                                    \
  X(LPALLISTENER3F, alListener3f)                                                                  \
  X(LPALLISTENERFV, alListenerfv)                                                                  \
  X(LPALLISTENERI, alListeneri)                                                                    \
  X(LPALLISTENER3I, alListener3i)                                                                  \
  X(LPALLISTENERIV, alListeneriv)                                                                  \
  X(LPALGETLISTENERIV, alGetListeneriv)                                                            \
  X(LPALGETLISTENERFV, alGetListenerfv)                                                            \
  /* Sources */                                                                                    \
  X(LPALGENSOURCES, alGenSources)                                                                  \
  X(LPALDELETESOURCES, alDeleteSources)                                                            \
  X(LPALISSOURCE, alIsSource)                                                                      \
  X(LPALSOURCEI, alSourcei)                                                                        \
  X(LPALSOURCE3I, alSource3i)                                                                      \
  X(LPALSOURCEIV, alSourceiv)                                                                      \
  X(LPALSOURCEF, alSourcef)                                                                        \
  X(LPALSOURCE3F, alSource3f)                                                                      \
  X(LPALSOURCEFV, alSourcefv)                                                                      \
  X(LPALGETSOURCEI, alGetSourcei)                                                                  \
  X(LPALGETSOURCE3I, alGetSource3i)                                                                \
  X(LPALGETSOURCEIV, alGetSourceiv)                                                                \
  X(LPALGETSOURCEF, alGetSourcef)                                                                  \
  X(LPALGETSOURCE3F, alGetSource3f)                                                                \
  X(LPALGETSOURCEFV, alGetSourcefv)                                                                \
  X(LPALSOURCEPLAY, alSourcePlay)                                                                  \
  X(LPALSOURCEPAUSE, alSourcePause)                                                                \
  X(LPALSOURCESTOP, alSourceStop)                                                                  \
  X(LPALSOURCEREWIND, alSourceRewind)                                                              \
  X(LPALSOURCEPLAYV, alSourcePlayv)                                                                \
  X(LPALSOURCESTOPV, alSourceStopv)                                                                \
  X(LPALSOURCEREWINDV, alSourceRewindv)                                                            \
  X(LPALSOURCEPAUSEV, alSourcePausev)                                                              \
  /* Buffers */                                                                                    \
  X(LPALGENBUFFERS, alGenBuffers)                                                                  \
  X(LPALDELETEBUFFERS, alDeleteBuffers)                                                            \
  X(LPALISBUFFER, alIsBuffer)                                                                      \
  X(LPALBUFFERDATA, alBufferData)                                                                  \
  X(LPALBUFFERI, alBufferi)                                                                        \
  X(LPALBUFFER3I, alBuffer3i)                                                                      \
  X(LPALBUFFERIV, alBufferiv)                                                                      \
  X(LPALBUFFERF, alBufferf)                                                                        \
  X(LPALBUFFER3F, alBuffer3f)                                                                      \
  X(LPALBUFFERFV, alBufferfv)                                                                      \
  X(LPALGETBUFFERI, alGetBufferi)                                                                  \
  X(LPALGETBUFFER3I, alGetBuffer3i)                                                                \
  X(LPALGETBUFFERIV, alGetBufferiv)                                                                \
  X(LPALGETBUFFERF, alGetBufferf)                                                                  \
  X(LPALGETBUFFER3F, alGetBuffer3f)                                                                \
  X(LPALGETBUFFERFV, alGetBufferfv)                                                                \
  /* Buffer queueing */                                                                            \
  X(LPALSOURCEQUEUEBUFFERS, alSourceQueueBuffers)                                                  \
  X(LPALSOURCEUNQUEUEBUFFERS, alSourceUnqueueBuffers)                                              \
  /* Global parameters */                                                                          \
  X(LPALDISTANCEMODEL, alDistanceModel)                                                            \
  X(LPALDOPPLERFACTOR, alDopplerFactor)                                                            \
  X(LPALDOPPLERVELOCITY, alDopplerVelocity)                                                        \
  X(LPALSPEEDOFSOUND, alSpeedOfSound)                                                              \
  /* Contexts */                                                                                   \
  X(LPALCCREATECONTEXT, alcCreateContext)                                                          \
  X(LPALCMAKECONTEXTCURRENT, alcMakeContextCurrent)                                                \
  X(LPALCPROCESSCONTEXT, alcProcessContext)                                                        \
  X(LPALCSUSPENDCONTEXT, alcSuspendContext)                                                        \
  X(LPALCDESTROYCONTEXT, alcDestroyContext)                                                        \
  X(LPALCGETERROR, alcGetError)                                                                    \
  X(LPALCGETCURRENTCONTEXT, alcGetCurrentContext)                                                  \
  /* Devices */                                                                                    \
  X(LPALCOPENDEVICE, alcOpenDevice)                                                                \
  X(LPALCCLOSEDEVICE, alcCloseDevice)                                                              \
  X(LPALCISEXTENSIONPRESENT, alcIsExtensionPresent)                                                \
  X(LPALCGETPROCADDRESS, alcGetProcAddress)                                                        \
  X(LPALCGETENUMVALUE, alcGetEnumValue)                                                            \
  X(LPALCGETCONTEXTSDEVICE, alcGetContextsDevice)                                                  \
  X(LPALCGETSTRING, alcGetString)                                                                  \
  X(LPALCGETINTEGERV, alcGetIntegerv)                                                              \
  /* Capture */                                                                                    \
  X(LPALCCAPTUREOPENDEVICE, alcCaptureOpenDevice)                                                  \
  X(LPALCCAPTURECLOSEDEVICE, alcCaptureCloseDevice)                                                \
  X(LPALCCAPTURESTART, alcCaptureStart)                                                            \
  X(LPALCCAPTURESTOP, alcCaptureStop)                                                              \
  X(LPALCCAPTURESAMPLES, alcCaptureSamples)

extern VELMAR_API LPALGETPROCADDRESS alGetProcAddress; // resolved first, from the library's exports
#define OPENAL_DECLARE_ENTRY(Type, Name) extern VELMAR_API Type Name;
OPENAL_ENTRY_POINTS(OPENAL_DECLARE_ENTRY)
#undef OPENAL_DECLARE_ENTRY

// ---- Loader ------------------------------------------------------------------------

// The loaded library, 0 when none.
extern VELMAR_API velmar::platform::THandle LibHandle;

// Loads the library (e.g. "libopenal.so.1") and resolves every entry point; true when it
// loaded, whatever it lacks. A library loaded earlier is released after the new load, and
// when the new load fails every entry point goes back to its do-nothing stand-in.
VELMAR_API bool InitOpenAL(const char *LibName);
// The address of an entry point: the library's own alGetProcAddress, else its exports.
VELMAR_API void *alProcedure(const char *ProcName);

// ---- Device ------------------------------------------------------------------------

// Opens the default device, creates a context on it and makes it current. The
// arguments are ignored; nothing is tested (a missing device leaves no context).
VELMAR_API void alutInit(std::int32_t *argc, char **argv);
// Destroys the current context and closes its device; the library stays loaded.
VELMAR_API void alutExit();

// ---- WAV reader --------------------------------------------------------------------

// A WAV file's head as the reader describes it: the 12-byte RIFF head and the format
// chunk's identifier, size and first 16 body bytes, wherever that chunk stands (in a
// canonical file these are its first 36 bytes).
struct TWavHeader {
  char RIFFHeader[4];            // "RIFF" (or "RF64"), not checked
  std::int32_t FileSize;         // not used
  char WAVEHeader[4];            // "WAVE", not checked
  char FormatHeader[4];          // "fmt "
  std::int32_t FormatHeaderSize; // size of the format chunk's body
  std::uint16_t FormatCode;      // 1 PCM, 3 float, 6 A-law, 7 µ-law, 0xFFFE extensible
  std::uint16_t ChannelNumber;   // 1 mono, 2 stereo
  std::int32_t SampleRate;       // becomes Freq
  std::int32_t BytesPerSecond;   // not used
  std::uint16_t BytesPerSample;  // not used
  std::uint16_t BitsPerSample;   // per sample as stored (8, 16, 24, 32 or 64)
};
static_assert(sizeof(TWavHeader) == 36);

// A byte stream the reader walks: read, relative seek, position and size.
struct VELMAR_API TByteStream {
  virtual ~TByteStream() = default;
  virtual std::size_t Read(void *Buffer, std::size_t Count) = 0; // bytes really read
  virtual void Seek(std::int64_t Offset) = 0;                    // from the current position
  virtual std::int64_t GetPosition() = 0;
  virtual void SetPosition(std::int64_t Position) = 0; // may lie past the end
  virtual std::int64_t GetSize() = 0;
};

// A stream over bytes in memory; the bytes are not copied.
struct VELMAR_API TMemoryStream final : TByteStream {
  TMemoryStream(const void *Bytes, std::size_t Count);
  std::size_t Read(void *Buffer, std::size_t Count) override;
  void Seek(std::int64_t Offset) override;
  std::int64_t GetPosition() override;
  void SetPosition(std::int64_t Position) override;
  std::int64_t GetSize() override;

private:
  const std::uint8_t *Bytes_;
  std::int64_t Count_;
  std::int64_t Position_ = 0;
};

// A read-only stream over a regular file, opened without waiting (a FIFO, device, socket
// or directory is refused); Opened() is false when it could not be had, Fault() says why.
// Its size is the file's when opened: a file that grows meanwhile is read as it was, one
// that shrinks gives short reads.
struct VELMAR_API TFileStream final : TByteStream {
  explicit TFileStream(const char *FileName);
  bool Opened() const { return Fault_ == velmar::platform::TFileFault::NONE; }
  velmar::platform::TFileFault Fault() const { return Fault_; }
  std::size_t Read(void *Buffer, std::size_t Count) override;
  void Seek(std::int64_t Offset) override;
  std::int64_t GetPosition() override;
  void SetPosition(std::int64_t Position) override;
  std::int64_t GetSize() override;

private:
  velmar::platform::TReadFile File_;
  velmar::platform::TFileFault Fault_;
  std::int64_t Position_ = 0;
};

// Why a WAV file gives no sound that OpenAL can take. PARTIAL_FRAME is no refusal: the
// sound is played without its trailing partial sample frame.
enum class TWavFault {
  NONE,
  CANNOT_OPEN,      // missing, or no permission to read
  NOT_A_FILE,       // a FIFO, device, socket or directory
  HEADER_CUT,       // shorter than the RIFF head and a 16-byte format chunk
  NO_DATA,          // no data chunk
  NO_MEMORY,        // the sample block could not be had
  FORMAT,           // a sample width the encoding is not read at
  RATE,             // a sample rate of 0 or above 2147483647
  PARTIAL_FRAME,    // the data ends inside a sample frame
  NO_FORMAT,        // a data chunk with no format chunk before it
  EMPTY_DATA,       // a data chunk without one whole sample
  ENCODING_ADPCM,   // compressed: MS or IMA ADPCM
  ENCODING_GSM,     // compressed: GSM 6.10
  ENCODING_MPEG,    // compressed: MPEG audio, MP3
  ENCODING_UNKNOWN, // any other format code or extensible sub-format
  CHANNELS,         // not mono or stereo
};
// The one wording of each fault, in the words the sound layer reports it.
VELMAR_API const char *WavFaultText(TWavFault Fault);
// Bytes in one sample frame of the four formats the reader writes; 0 for any other code.
VELMAR_API std::uint32_t WavFrameBytes(std::int32_t Format);

// Reads a WAV file from the stream's position: walks the chunks after the RIFF head, takes
// the last format chunk before each data chunk, and reads the data by it. PCM (format code
// 1) at 8 or 16 bits is handed over as stored (AL_FORMAT_MONO8 ... STEREO16); A-law,
// µ-law, 24- and 32-bit PCM and 32- and 64-bit float (codes 6, 7, 1, 3, or 0xFFFE with such
// a sub-format) are converted to 16-bit signed little-endian (MONO16 or STEREO16): law
// codes by ITU-T G.711 expansion, integers by their top 16 bits, floats scaled by 32768,
// rounded, clipped, NaN as 0. Compressed codes, more than two channels and other widths
// are refused. A data chunk whose size is 0xFFFFFFFF after a ds64 chunk (RF64) has the
// ds64's data size. True when a data chunk was read: Data then holds a new block of Size
// bytes (the samples present, never more; no more than twice the bytes the stream holds)
// for alutUnloadWAV, and Format and Freq describe it; with several data chunks, the last
// one with samples. Without one, Format and Freq are written from the last format chunk
// that can be read, if any, and Data and Size are left alone; a file cut before its format
// writes nothing. Loop is never touched. The walk always ends. Fault, when given, receives
// why the result is false (NONE when true).
VELMAR_API bool LoadWavStream(TByteStream &Stream, std::int32_t &Format, void *&Data,
                              std::uint32_t &Size, std::uint32_t &Freq, std::int32_t &Loop,
                              TWavFault *Fault = nullptr);
// Opens the file and runs LoadWavStream on it; a file that cannot be opened, or is not a
// regular file, writes nothing. Fault as for LoadWavStream, or CANNOT_OPEN or NOT_A_FILE.
VELMAR_API void alutLoadWAVFile(const char *FName, std::int32_t &Format, void *&Data,
                                std::uint32_t &Size, std::uint32_t &Freq, std::int32_t &Loop,
                                TWavFault *Fault = nullptr);
// Releases a block from the reader; null does nothing. The other arguments are ignored.
VELMAR_API void alutUnloadWAV(std::int32_t Format, void *Data, std::uint32_t Size,
                              std::uint32_t Freq);

} // namespace openal
