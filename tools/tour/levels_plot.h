// The levels picture, as an ImageMagick MVG drawing (convert mvg:FILE out.png):
// the left and right levels of one run's mix over the tour, their difference
// below, and the steps marked. The step captions stand in a strip above the
// curves, the right channel is drawn dashed over the left so that both show
// where they are equal, and the scale goes down to the quietest stretch.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "steps.h"

namespace tour {

constexpr double PLOT_WINDOW = 0.1; // seconds per point of the plot
constexpr double BALANCE_DB = 12;   // the balance panel's range, either way
constexpr double SILENCE_DB = -110; // a window this quiet holds nothing but zeros

struct TLevel {
  double LeftDb, RightDb;
};
inline TLevel Level(const TStereo &Mix, std::size_t First, std::size_t Count) {
  return {Decibels(Rms(Mix.Left, First, Count)), Decibels(Rms(Mix.Right, First, Count))};
}

// The plot's lowest level: the quietest window that is not silence, rounded
// down to 10 dB.
inline double LevelFloor(const std::vector<TLevel> &Levels) {
  double Lowest = -40;
  for (const TLevel &L : Levels)
    for (const double Db : {L.LeftDb, L.RightDb})
      if (Db > SILENCE_DB) Lowest = std::min(Lowest, Db);
  return 10 * std::floor(Lowest / 10 - 1e-9);
}

// Captions in rows above the plot, each starting at its step's line and put
// in the first row where it does not run into the caption before it; one
// that would leave the picture on the right ends at its line instead.
struct TCaptionRows {
  static constexpr double LETTER_WIDTH = 6.6; // DejaVu Sans at 12 px: 6.2 on average
  std::vector<double> RowEnd;
  // The row for a caption at X of Length characters and where it starts.
  std::pair<int, double> Place(double X, std::size_t Length, double Right) {
    const double Width = LETTER_WIDTH * double(Length);
    const double Start = X + 4 + Width > Right ? X - 4 - Width : X + 4;
    for (std::size_t Row = 0;; ++Row) {
      if (Row == RowEnd.size()) RowEnd.push_back(-1e9);
      if (RowEnd[Row] + 8 < Start) {
        RowEnd[Row] = Start + Width;
        return {int(Row), Start};
      }
    }
  }
};

inline void WriteLevelsPlot(const std::string &Path, const TStereo &Mix,
                            const std::vector<TStep> &Steps) {
  const std::size_t N = std::size_t(PLOT_WINDOW * MIX_RATE);
  std::vector<TLevel> Levels;
  for (std::size_t First = 0; First + N <= Mix.Size(); First += N)
    Levels.push_back(Level(Mix, First, N));
  const double Floor = LevelFloor(Levels);

  constexpr int W = 1400, X0 = 80, X1 = W - 30, TITLE = 30, STRIP = 52, ROW = 17;
  // The captions' rows first: the panels go below them.
  TCaptionRows Rows;
  std::vector<std::pair<int, double>> Captions;
  const double Length = std::max(Seconds(Mix.Size()), 1.0);
  const auto X = [&](double S) { return X0 + (X1 - X0) * S / Length; };
  for (const TStep &S : Steps)
    Captions.push_back(
        Rows.Place(X(Seconds(S.Done)), S.Number.size() + 1 + S.Action.size(), W - 4));
  const int TOP = STRIP + ROW * int(Rows.RowEnd.size()) + 10, MID = TOP + 380, BAL0 = MID + 50,
            BAL1 = BAL0 + 180, H = BAL1 + 60;
  const auto YLevel = [&](double Db) {
    return TOP + (MID - TOP) * std::clamp(Db / Floor, 0.0, 1.0);
  };
  const auto YBalance = [&](double Db) {
    const double C = std::clamp(Db, -BALANCE_DB, BALANCE_DB);
    return (BAL0 + BAL1) / 2.0 - (BAL1 - BAL0) / 2.0 * C / BALANCE_DB;
  };

  std::ofstream Out(Path);
  Out << "viewbox 0 0 " << W << " " << H << "\nfill white\nrectangle 0 0 " << W << " " << H
      << "\nfont DejaVu-Sans\nfont-size 16\nfill black\ntext " << X0 << "," << TITLE
      << " 'Level of each channel of the mix over the tour (RMS over 0.1 s, dB of full scale); "
         "below, left minus right'\nfont-size 12\nstroke-width 1\n";
  // Grids and scales.
  for (double Db = 0; Db >= Floor; Db -= 10)
    Out << "stroke #dddddd\nline " << X0 << "," << YLevel(Db) << " " << X1 << "," << YLevel(Db)
        << "\nstroke none\nfill black\ntext 14," << YLevel(Db) + 4 << " '" << Db << " dB'\n";
  for (double Db = -BALANCE_DB; Db <= BALANCE_DB; Db += 6)
    Out << "stroke #dddddd\nline " << X0 << "," << YBalance(Db) << " " << X1 << "," << YBalance(Db)
        << "\nstroke none\nfill black\ntext 14," << YBalance(Db) + 4 << " '" << (Db > 0 ? "+" : "")
        << Db << " dB'\n";
  for (int S = 0; S <= int(Length); S += 5)
    Out << "text " << X(S) - 6 << "," << BAL1 + 20 << " '" << S << " s'\n";
  Out << "text " << (X0 + X1) / 2 - 20 << "," << BAL1 + 42 << " 'time in the mix'\n";

  // The steps: a line where each was done, its caption in the strip above.
  for (std::size_t I = 0; I < Steps.size(); ++I) {
    const double At = X(Seconds(Steps[I].Done));
    const int Y = STRIP + ROW * Captions[I].first;
    Out << "stroke #909090\nline " << At << "," << Y - 10 << " " << At << "," << BAL1
        << "\nstroke none\nfill #303030\ntext " << Captions[I].second << "," << Y << " '"
        << Steps[I].Number << " " << Plain(Steps[I].Action) << "'\n";
  }

  // The balance: a bar per window, blue up where the left is louder, red down.
  Out << "stroke none\n";
  for (std::size_t I = 0; I < Levels.size(); ++I) {
    const double Balance = Levels[I].LeftDb - Levels[I].RightDb;
    Out << "fill " << (Balance > 0 ? "#3060d0" : "#d03030") << "\nrectangle " << X(Seconds(I * N))
        << "," << std::min(YBalance(0), YBalance(Balance)) << " " << X(Seconds((I + 1) * N)) - 1
        << "," << std::max(YBalance(0), YBalance(Balance)) << "\n";
  }
  // The levels: paths rather than polylines, which ImageMagick strokes
  // wrongly; the right one dashed over the left, so both show where equal.
  std::string Left = "path 'M", Right = "path 'M";
  for (std::size_t I = 0; I < Levels.size(); ++I) {
    const std::string At = std::to_string(X(Seconds(I * N + N / 2))) + ",";
    Left += " " + At + std::to_string(YLevel(Levels[I].LeftDb));
    Right += " " + At + std::to_string(YLevel(Levels[I].RightDb));
  }
  Out << "fill none\nstroke-linejoin round\nstroke-width 2\nstroke #3060d0\n"
      << Left << "'\nstroke #d03030\nstroke-dasharray 5 4\n"
      << Right << "'\nstroke-dasharray none\n";

  // The legends at the right end, where the tour's last steps leave room:
  // the levels' low, under the curves; the balance's high, where only a
  // louder left would draw a bar.
  const int LX = X1 - 250;
  Out << "stroke #909090\nstroke-width 1\nfill white\nrectangle " << LX << "," << MID - 58 << " "
      << X1 - 10 << "," << MID - 10 << "\nstroke-width 2\nstroke #3060d0\nline " << LX + 12 << ","
      << MID - 42 << " " << LX + 52 << "," << MID - 42 << "\nstroke #d03030\nstroke-dasharray 5 4\n"
      << "line " << LX + 12 << "," << MID - 22 << " " << LX + 52 << "," << MID - 22
      << "\nstroke-dasharray none\nstroke none\nfill black\ntext " << LX + 62 << "," << MID - 38
      << " 'left channel'\ntext " << LX + 62 << "," << MID - 18 << " 'right channel (dashed)'\n"
      << "stroke #909090\nstroke-width 1\nfill white\nrectangle " << LX << "," << BAL0 + 6 << " "
      << X1 - 10 << "," << BAL0 + 52 << "\nstroke none\nfill #3060d0\nrectangle " << LX + 12 << ","
      << BAL0 + 14 << " " << LX + 52 << "," << BAL0 + 24 << "\nfill #d03030\nrectangle " << LX + 12
      << "," << BAL0 + 34 << " " << LX + 52 << "," << BAL0 + 44 << "\nfill black\ntext " << LX + 62
      << "," << BAL0 + 23 << " 'left louder'\ntext " << LX + 62 << "," << BAL0 + 43
      << " 'right louder'\n";
}

} // namespace tour
