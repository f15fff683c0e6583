// The binaural picture, as an ImageMagick MVG drawing: each sound's measured
// delay between the ears against its direction from the listener, through
// headphones (filled dots, numbered by step) and through speakers (hollow
// squares), beside a spherical head's delay for each direction.
#pragma once

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "runs.h"

namespace tour {

// The delay axis spans ±1000 µs: Y maps +1000 to TOP and −1000 to BOTTOM, and values beyond it are
// not clamped.
constexpr double PLOT_LEAD_US = 1000; // the delay axis, either way

// The same colour marks a sound's dot, its square and its legend entry; "black" covers a value
// outside the four cases.
inline const char *SoundColour(TSound Sound) {
  switch (Sound) {
  case TSound::FOOTSTEPS: return "#8a5a20";
  case TSound::BEEP: return "#2060d0";
  case TSound::PLANE: return "#20a040";
  case TSound::EXPLOSION: return "#d03030";
  }
  return "black";
}

// Number labels beside the dots, moved round a dot until they overlap no
// dot and no label already placed.
struct TLabelPlaces {
  struct TBox {
    double X0, Y0, X1, Y1;
  };
  // Boxes already occupied, both dots and placed labels; each label is tested against every box.
  std::vector<TBox> Taken;
  // A 14 px square centred on the dot covers the 6.5 px circle with a little margin.
  void Dot(double X, double Y) { Taken.push_back({X - 7, Y - 7, X + 7, Y + 7}); }
  // Tries the six offsets in order and keeps the first box that touches nothing; boxes that merely
  // share an edge count as overlapping because the tests are strict. For example, a dot at
  // (400,300) with nothing else first tries the box 409..425 × 284..296, which is clear of its own
  // dot box 393..407 × 293..307, so the label goes at (409,295).
  std::pair<double, double> Place(double X, double Y) {
    const double Offsets[][2] = {{9, -5}, {9, 15}, {-25, -5}, {-25, 15}, {-8, -10}, {-8, 26}};
    for (const auto &O : Offsets) {
      const TBox Box{X + O[0], Y + O[1] - 11, X + O[0] + 16, Y + O[1] + 1};
      bool Free = true;
      for (const TBox &T : Taken)
        Free = Free && (Box.X1 < T.X0 || T.X1 < Box.X0 || Box.Y1 < T.Y0 || T.Y1 < Box.Y0);
      if (Free) {
        Taken.push_back(Box);
        return {Box.X0, Box.Y1 - 1};
      }
    }
    // When every offset collides, the label falls back to the first offset and is not added to
    // Taken.
    return {X + 9, Y - 5};
  }
};

// Each drawn row's Headphones must be set, since its Number labels the dot.
inline void WriteBinauralPlot(const std::string &Path, const std::vector<TBinauralRow> &Rows,
                              const std::string &Hrtf) {
  constexpr int W = 1180, H = 680, X0 = 120, X1 = 800, TOP = 80, BOTTOM = 620, LX = 830;
  // Maps −90..90° to x 120..800, so 0° is at 460. Azimuths beyond ±90° land outside the grid.
  const auto X = [&](double Deg) { return X0 + (X1 - X0) * (Deg + 90) / 180; };
  // 0 µs is at y 350. A right-ear lead is positive and plots upward.
  const auto Y = [&](double Us) {
    return (TOP + BOTTOM) / 2.0 - (BOTTOM - TOP) / 2.0 * Us / PLOT_LEAD_US;
  };
  std::ofstream Out(Path);
  Out << "viewbox 0 0 " << W << " " << H << "\nfill white\nrectangle 0 0 " << W << " " << H
      << "\nfont DejaVu-Sans\nfont-size 16\nfill black\ntext " << X0 << ",32 "
      << "'Delay between the ears against the direction of the sound: headphones (HRTF "
      << Plain(Hrtf)
      << ") and speakers'\nfont-size 12\nstroke-width 1\n"
      // ImageMagick strokes a path's mitred corners with stray lines.
      << "stroke-linejoin round\n";
  // Grid and scales: the direction across, the delay up for the right ear first.
  for (int Deg = -90; Deg <= 90; Deg += 30) {
    // The label is centred under its line by shifting it 3.3 px for each byte of Name.
    const std::string Name = Deg == 0  ? "ahead"
                             : Deg < 0 ? std::to_string(-Deg) + "° left"
                                       : std::to_string(Deg) + "° right";
    Out << "stroke #dddddd\nline " << X(Deg) << "," << TOP << " " << X(Deg) << "," << BOTTOM
        << "\nstroke none\nfill black\ntext " << X(Deg) - 3.3 * double(Name.size()) << ","
        << BOTTOM + 20 << " '" << Name << "'\n";
  }
  // Labels show the absolute value, because the two halves are named by the text drawn below.
  for (int Us = -1000; Us <= 1000; Us += 200)
    Out << "stroke #dddddd\nline " << X0 << "," << Y(Us) << " " << X1 << "," << Y(Us)
        << "\nstroke none\nfill black\ntext " << X0 - 60 << "," << Y(Us) + 4 << " '" << std::abs(Us)
        << " µs'\n";
  Out << "text " << (X0 + X1) / 2 - 190 << "," << BOTTOM + 44
      << " 'direction of the sound from the listener (azimuth)'\n"
      << "fill #404040\ntext " << X0 + 8 << "," << TOP + 18 << " 'the right ear hears it first'\n"
      << "text " << X0 + 8 << "," << BOTTOM - 10 << " 'the left ear hears it first'\n";

  // The speakers' line: panning gives both ears the sound at once.
  Out << "stroke #e08000\nstroke-width 2\nstroke-dasharray 8 5\nline " << X0 << "," << Y(0) << " "
      << X1 << "," << Y(0) << "\nstroke-dasharray none\n";
  // The spherical head, from 90° left to 90° right.
  std::string Model = "path 'M";
  // The curve uses 181 points, one per degree, converted from seconds to µs. At 90° it gives
  // 0.0875/343 × (π/2 + 1) ≈ 656 µs, which is y ≈ 173.
  for (int Deg = -90; Deg <= 90; ++Deg)
    Model += " " + std::to_string(X(Deg)) + "," + std::to_string(Y(SphericalHeadLead(Deg) * 1e6));
  Out << "fill none\nstroke #707070\nstroke-width 3\n" << Model << "'\nstroke-width 1.5\n";

  // The measurements: speakers' squares first, the headphones' dots over them.
  for (const TBinauralRow &R : Rows) {
    // Rows with a NaN azimuth (source at the listener), unheard sounds, or sounds in one ear only
    // have no delay to place.
    if (std::isnan(R.AzimuthDeg) || !R.OnSpeakers.Heard || !R.OnSpeakers.Ears.BothEars()) continue;
    const double Px = X(R.AzimuthDeg), Py = Y(R.OnSpeakers.Ears.RightLead * 1e6);
    Out << "fill white\nstroke " << SoundColour(R.Sound) << "\nrectangle " << Px - 5 << ","
        << Py - 5 << " " << Px + 5 << "," << Py + 5 << "\n";
  }
  // Both loops below use this one test, so the reserved dots and the drawn dots are the same set.
  const auto Drawn = [](const TBinauralRow &R) {
    return !std::isnan(R.AzimuthDeg) && R.OnHeadphones.Heard && R.OnHeadphones.Ears.BothEars();
  };
  // Every dot is reserved before any label is placed, so no label covers a dot drawn later.
  TLabelPlaces Labels;
  for (const TBinauralRow &R : Rows)
    if (Drawn(R)) Labels.Dot(X(R.AzimuthDeg), Y(R.OnHeadphones.Ears.RightLead * 1e6));
  for (const TBinauralRow &R : Rows) {
    if (!Drawn(R)) continue;
    const double Px = X(R.AzimuthDeg), Py = Y(R.OnHeadphones.Ears.RightLead * 1e6);
    // Labels are placed in row order, so earlier rows get the first choice of offsets.
    const auto [Tx, Ty] = Labels.Place(Px, Py);
    // An MVG circle is given by its centre and a point on its rim, here 6.5 px to the right.
    Out << "stroke white\nfill " << SoundColour(R.Sound) << "\ncircle " << Px << "," << Py << " "
        << Px + 6.5 << "," << Py << "\nstroke none\ntext " << Tx << "," << Ty << " '"
        << R.Headphones->Number << "'\n";
  }

  // The legend beside the plot.
  int Ly = TOP + 10;
  Out << "fill black\nfont-size 13\ntext " << LX << "," << Ly << " 'Headphones (HRTF on):'\n";
  for (const TSound Sound : SOUNDS) {
    Ly += 22;
    const double Hz = SignatureOf(Sound).Hz;
    // Footsteps are named as not drawn because their source is at the listener. Otherwise 1000 Hz
    // or more shows as whole kHz (1000 gives "1 kHz"), and 0 Hz means noise.
    const std::string Band = Sound == TSound::FOOTSTEPS ? "80 Hz; at the listener, not drawn"
                             : Hz >= 1000 ? "its " + std::to_string(int(Hz / 1000)) + " kHz"
                             : Hz > 0     ? "its " + std::to_string(int(Hz)) + " Hz"
                                          : std::string("broadband noise");
    Out << "stroke white\nfill " << SoundColour(Sound) << "\ncircle " << LX + 10 << "," << Ly - 4
        << " " << LX + 16.5 << "," << Ly - 4 << "\nstroke none\nfill black\ntext " << LX + 24 << ","
        << Ly << " '" << SignatureOf(Sound).Name << " (" << Band << ")'\n";
  }
  Ly += 34;
  // The speakers' legend repeats the hollow square and the dashed panning line drawn on the plot.
  Out << "text " << LX << "," << Ly << " 'Speakers (HRTF off):'\nfill white\nstroke #404040\n"
      << "rectangle " << LX + 5 << "," << Ly + 13 << " " << LX + 15 << "," << Ly + 23
      << "\nstroke none\nfill black\ntext " << LX + 24 << "," << Ly + 22
      << " 'each sound, as measured'\nstroke #e08000\nstroke-width 2\nstroke-dasharray 8 5\nline "
      << LX << "," << Ly + 40 << " " << LX + 20 << "," << Ly + 40
      << "\nstroke-dasharray none\nstroke none\ntext " << LX + 24 << "," << Ly + 44
      << " 'no delay: panning'\n";
  Ly += 80;
  Out << "stroke #707070\nstroke-width 3\nline " << LX << "," << Ly - 4 << " " << LX + 20 << ","
      << Ly - 4 << "\nstroke none\ntext " << LX + 24 << "," << Ly
      << " 'a sphere of 8.75 cm radius'\ntext " << LX + 24 << "," << Ly + 18
      << " '(Woodworth: r/c (θ + sin θ))'\nfont-size 12\nfill #404040\n";
  // The notes are broken into lines by hand to fit the 350 px legend column to the right of LX.
  const char *NOTES[] = {
      "Each dot is one sound in one step of the",   "tour (its number), measured in the sound’s",
      "own band. The lower the band, the longer",   "the delay: the head filters hold low tones",
      "back more at the far ear. A sound heard by", "one ear only has no delay to draw."};
  Ly += 50;
  // Each note is drawn 17 px below the one before it.
  for (const char *Note : NOTES) {
    Out << "text " << LX << "," << Ly << " '" << Note << "'\n";
    Ly += 17;
  }
}

} // namespace tour
