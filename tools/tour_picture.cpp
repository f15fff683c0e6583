// Measures a screenshot of the demo's window (a binary PPM on standard input
// or in the named file) and says in one line what it shows: where the
// listener's box and the source spheres are (pixels from the top left), how
// large the box's dark faces are, and how much of the window the floor covers.
//
// The scene is lit from straight above: the faces that look away from the
// light have only the ambient term, one flat dark grey, while the floor's top
// is bright and the background black. A dark patch that touches the
// background is an edge of the floor; of the others, one of a single flat
// grey is the box, one that shades off towards the light is a sphere's lower
// half.
//   tour_picture [FILE.ppm]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int BLACK_MAX = 10;               // background: red + green + blue at most this
constexpr int DARK_MIN = 15, DARK_MAX = 80; // ambient-only faces: each channel in this range
constexpr int LIT_MIN = 200;                // the floor's top: each channel at least this
constexpr std::size_t MIN_PATCH = 20;       // smaller patches are edges and specks
constexpr double FLAT = 0.95;               // a flat face: this share of its pixels has one grey

struct TPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgb;
  const std::uint8_t *At(int X, int Y) const {
    return &Rgb[(std::size_t(Y) * std::size_t(Width) + std::size_t(X)) * 3];
  }
};

bool ReadNumber(std::FILE *In, int &Out) {
  int C = std::fgetc(In);
  while (C == ' ' || C == '\n' || C == '\r' || C == '\t' || C == '#') {
    if (C == '#')
      while (C != '\n' && C != EOF)
        C = std::fgetc(In);
    C = std::fgetc(In);
  }
  Out = 0;
  int Digits = 0;
  for (; C >= '0' && C <= '9' && Digits < 6; C = std::fgetc(In), ++Digits)
    Out = Out * 10 + (C - '0');
  return Digits > 0 && Digits < 6;
}

// A binary PPM of at most 8192 x 8192 pixels with 8-bit channels.
bool ReadPpm(std::FILE *In, TPicture &P, std::string &Error) {
  int Max = 0;
  if (std::fgetc(In) != 'P' || std::fgetc(In) != '6') return Error = "not a binary PPM", false;
  if (!ReadNumber(In, P.Width) || !ReadNumber(In, P.Height) || !ReadNumber(In, Max))
    return Error = "bad PPM header", false;
  if (P.Width < 1 || P.Height < 1 || P.Width > 8192 || P.Height > 8192 || Max != 255)
    return Error = "unsupported PPM size or depth", false;
  P.Rgb.resize(std::size_t(P.Width) * std::size_t(P.Height) * 3);
  if (std::fread(P.Rgb.data(), 1, P.Rgb.size(), In) != P.Rgb.size())
    return Error = "PPM cut short", false;
  return true;
}

bool IsBlack(const std::uint8_t *C) {
  return C[0] + C[1] + C[2] <= BLACK_MAX;
}
bool IsDark(const std::uint8_t *C) {
  for (int I = 0; I < 3; ++I)
    if (C[I] < DARK_MIN || C[I] > DARK_MAX) return false;
  return true;
}
bool IsLit(const std::uint8_t *C) {
  return C[0] >= LIT_MIN && C[1] >= LIT_MIN && C[2] >= LIT_MIN;
}

struct TPatch {
  std::size_t Size = 0;
  double SumX = 0, SumY = 0;
  bool TouchesBackground = false;
  std::size_t Greys[256] = {}; // pixels per value of the red channel
  bool Flat() const {
    return double(*std::max_element(std::begin(Greys), std::end(Greys))) >= FLAT * double(Size);
  }
};

// The 4-connected patches of dark pixels.
std::vector<TPatch> DarkPatches(const TPicture &P) {
  std::vector<TPatch> Patches;
  std::vector<bool> Seen(std::size_t(P.Width) * std::size_t(P.Height), false);
  std::vector<std::pair<int, int>> Stack;
  for (int Y0 = 0; Y0 < P.Height; ++Y0)
    for (int X0 = 0; X0 < P.Width; ++X0) {
      if (Seen[std::size_t(Y0) * std::size_t(P.Width) + std::size_t(X0)] || !IsDark(P.At(X0, Y0)))
        continue;
      TPatch Patch;
      Stack.assign(1, {X0, Y0});
      Seen[std::size_t(Y0) * std::size_t(P.Width) + std::size_t(X0)] = true;
      while (!Stack.empty()) {
        const auto [X, Y] = Stack.back();
        Stack.pop_back();
        ++Patch.Size;
        ++Patch.Greys[P.At(X, Y)[0]];
        Patch.SumX += X;
        Patch.SumY += Y;
        const int Next[4][2] = {{X + 1, Y}, {X - 1, Y}, {X, Y + 1}, {X, Y - 1}};
        for (const auto &N : Next) {
          if (N[0] < 0 || N[1] < 0 || N[0] >= P.Width || N[1] >= P.Height) {
            Patch.TouchesBackground = true; // the window's edge: the scene goes on beyond
            continue;
          }
          const std::size_t I = std::size_t(N[1]) * std::size_t(P.Width) + std::size_t(N[0]);
          const std::uint8_t *C = P.At(N[0], N[1]);
          if (IsBlack(C)) Patch.TouchesBackground = true;
          if (!Seen[I] && IsDark(C)) {
            Seen[I] = true;
            Stack.push_back({N[0], N[1]});
          }
        }
      }
      Patches.push_back(Patch);
    }
  return Patches;
}

std::string Describe(const TPicture &P) {
  std::size_t Lit = 0;
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X)
      Lit += IsLit(P.At(X, Y));
  const double Cover = 100.0 * double(Lit) / (double(P.Width) * P.Height);
  if (Cover < 1) return "no scene: the window is gone";

  const TPatch *Box = nullptr;
  std::vector<const TPatch *> Spheres;
  const std::vector<TPatch> Patches = DarkPatches(P);
  for (const TPatch &Patch : Patches)
    if (!Patch.TouchesBackground && Patch.Size >= MIN_PATCH) {
      if (!Patch.Flat())
        Spheres.push_back(&Patch);
      else if (Box == nullptr || Patch.Size > Box->Size)
        Box = &Patch;
    }
  std::sort(Spheres.begin(), Spheres.end(), [](const TPatch *A, const TPatch *B) {
    return A->SumX / double(A->Size) < B->SumX / double(B->Size);
  });
  const auto Place = [](const TPatch &Patch) {
    return "(" + std::to_string(int(Patch.SumX / double(Patch.Size))) + ", " +
           std::to_string(int(Patch.SumY / double(Patch.Size))) + ")";
  };
  // The box's dark faces grow as the view comes nearer.
  std::string Text = Box != nullptr
                         ? "box at " + Place(*Box) + ", " + std::to_string(Box->Size) + " px"
                         : "no box";
  Text += Spheres.empty() ? "; no sphere" : "; spheres at";
  for (const TPatch *Sphere : Spheres)
    Text += " " + Place(*Sphere);
  char Floor[64];
  std::snprintf(Floor, sizeof Floor, "; floor %.0f%% of the window", Cover);
  return Text + Floor;
}

} // namespace

int main(int argc, char **argv) {
  std::FILE *In = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
  if (In == nullptr) {
    std::fprintf(stderr, "tour_picture: cannot open %s\n", argv[1]);
    return 1;
  }
  TPicture Picture;
  std::string Error;
  const bool Read = ReadPpm(In, Picture, Error);
  if (In != stdin) std::fclose(In);
  if (!Read) {
    std::fprintf(stderr, "tour_picture: %s\n", Error.c_str());
    return 1;
  }
  std::printf("%s\n", Describe(Picture).c_str());
  return 0;
}
