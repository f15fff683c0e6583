// The host state: every public variable of the window host, at its initial
// value. Nothing runs at start-up; the routines that own each variable change it.
#include "velmar.h"

namespace velmar {

THandle HWindow = 0;
THandle DCWindow = 0;
THandle RCWindow = 0;
std::int32_t Width = 0, Height = 0;
std::int32_t Bits = 0;
bool FullScreen = false;
bool Active = false;
std::int32_t Pixel_Format_Flags = 0;
std::int32_t SetTypeCursor = 0;
std::int32_t SetTypeIcon = 0;
const char *CursorFile = nullptr;
const char *IconFile = nullptr;
platform::TWndClassEx WindowClassEx{};
platform::TMsg Msg_{};

bool ShowMenuBar = false;
TProcedure CreateMenuBar = nullptr;
TProcedure CreateMouseMenu = nullptr;
TInputCommand GetInputCommand = nullptr;
bool ShowStatusBar = false;
THandle HStatus = 0;
THandle AWnd = 0;
char FileName[261] = {};
std::int32_t StatusItem[21] = {};
std::int32_t Edges[21] = {};
std::int32_t MaxStatusItem = 0;

std::int32_t SetKey[501] = {};

bool LeftMouseDown = false, RightMouseDown = false;
bool LeftMouseDown2 = false, RightMouseDown2 = false;
bool MouseFree = false;
std::int32_t XCoord = 0, YCoord = 0;
std::int32_t ZCoord = 0;
std::int32_t SetMX = 0, SetMY = 0;
std::int32_t SetOMX = 0, SetOMY = 0;
platform::TPoint MPos{};
float XRot = 0.0f, YRot = 0.0f;
float XRot2 = 0.0f, YRot2 = 0.0f;
float Depth = 0.0f;
float Depth2 = 0.0f;
std::int32_t MSpeed = 0;
TGLVertex My{};

std::string VelmarVersion = "1.0";

} // namespace velmar
