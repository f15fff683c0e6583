/*
 * Builds BMP files in memory byte by byte, little-endian, for the kinds of file the reader must
 * accept. Headers lays out the 14-byte file header and an info header of the chosen size, with the
 * file size and pixel offset left at zero. Each public builder then appends masks or a colour
 * table and its pixel bytes, and ends with Finish, which has to come last because it records where
 * the pixels begin and how long the file is. RleFile encodes an indexed picture into an RLE stream
 * and passes it to RleFileOfStream.
 */
#include "bmp_kinds.h"

namespace testsupport {

namespace {

// Low byte first; the casts keep 8 bits each, so a V above 0xFFFF loses its upper half here.
void Put16(TFileBytes &Out, std::uint32_t V) {
  Out.push_back(static_cast<std::uint8_t>(V));
  Out.push_back(static_cast<std::uint8_t>(V >> 8));
}
void Put32(TFileBytes &Out, std::uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}
// Overwrites four bytes already present, so At + 3 must lie inside Out.
void Poke32(TFileBytes &Out, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i)
    Out[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
}

// The file header (sizes filled by Finish) and an info header of InfoSize bytes.
TFileBytes Headers(std::uint32_t InfoSize, int W, int H, std::uint16_t Bits,
                   std::uint32_t Compression, std::uint32_t ColoursUsed) {
  TFileBytes out = {'B', 'M'};
  // The file size (offset 2), the two reserved 16-bit fields, then the pixel offset (offset 10),
  // all zero until Finish.
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, InfoSize);
  // The core header holds width, height, planes and bits as 16-bit fields, 12 bytes in all, with
  // no compression or colour-count fields after them.
  if (InfoSize == 12) {
    Put16(out, static_cast<std::uint32_t>(W));
    Put16(out, static_cast<std::uint32_t>(H));
    Put16(out, 1);
    Put16(out, Bits);
    return out;
  }
  Put32(out, static_cast<std::uint32_t>(W));
  Put32(out, static_cast<std::uint32_t>(H));
  Put16(out, 1);
  Put16(out, Bits);
  Put32(out, Compression);
  Put32(out, 0);
  // 2835 pixels per metre, about 72 per inch, for both resolutions.
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, ColoursUsed);
  Put32(out, 0);
  // Zero-fills up to the requested size: a 108-byte V4 header gets 68 zero bytes after the 40
  // written, where Bmp16File then puts its masks.
  out.resize(14 + InfoSize, 0);
  return out;
}

// Appends the pixel data where the headers end and fills in the two sizes.
TFileBytes Finish(TFileBytes Out, const TFileBytes &Pixels) {
  // Taken before the pixels go in, when the size is exactly where they start; e.g. 14 + 40 + a
  // 16-colour table of 64 bytes gives 118.
  Poke32(Out, 10, static_cast<std::uint32_t>(Out.size()));
  Out.insert(Out.end(), Pixels.begin(), Pixels.end());
  Poke32(Out, 2, static_cast<std::uint32_t>(Out.size()));
  return Out;
}

void PutColours(TFileBytes &Out, const std::vector<velmar::platform::TRGBQuad> &Colours,
                bool Core) {
  for (const velmar::platform::TRGBQuad &q : Colours) {
    // Entries are stored blue, green, red; the core format uses 3 bytes per colour, the others add
    // a zero fourth byte.
    Out.insert(Out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed});
    if (!Core) Out.push_back(0);
  }
}

std::uint32_t IndexAt(const velmar::platform::TBmpImage &Image, const std::uint8_t *Row, int X) {
  // At 4 bits two pixels share a byte, the left one in the high nibble: X = 5 reads the low nibble
  // of Row[2].
  return Image.BitCount == 8 ? Row[X] : (Row[X / 2] >> (X % 2 == 0 ? 4 : 0)) & 0xF;
}

} // namespace

TFileBytes Bmp16File(int W, int H, const std::function<std::uint16_t(int X, int Y)> &Value,
                     TMaskPlace Place, const std::uint32_t (&Masks)[3]) {
  const std::uint32_t compression = Place == TMaskPlace::NONE ? 0 : 3; // BI_BITFIELDS
  TFileBytes out = Headers(Place == TMaskPlace::IN_V4_HEADER ? 108 : 40, W, H, 16, compression, 0);
  // Written after the header and before Finish, so the pixel offset counts them: 14 + 40 + 12 =
  // 66.
  if (Place == TMaskPlace::AFTER_HEADER)
    for (const std::uint32_t mask : Masks)
      Put32(out, mask);
  // The V4 header's red, green and blue mask fields follow its first 40 bytes, at file offsets 54,
  // 58 and 62.
  if (Place == TMaskPlace::IN_V4_HEADER)
    for (int i = 0; i < 3; ++i)
      Poke32(out, 14 + 40 + 4 * static_cast<std::size_t>(i), Masks[i]);
  TFileBytes pixels;
  const int stride = velmar::platform::BmpStride(W, 16);
  // Stored rows go bottom first, so the first one written is y = H - 1 and Value's y counts from
  // the top.
  for (int y = H - 1; y >= 0; --y) {
    for (int x = 0; x < W; ++x)
      Put16(pixels, Value(x, y));
    // Each row is padded with stride - 2 * W zero bytes.
    pixels.resize(pixels.size() + static_cast<std::size_t>(stride - 2 * W), 0);
  }
  return Finish(std::move(out), pixels);
}

TFileBytes RleFileOfStream(int W, int H, std::uint16_t Bits,
                           const std::vector<velmar::platform::TRGBQuad> &Colours,
                           const TFileBytes &Stream) {
  // Compression 1 (RLE8) for 8 bits, 2 (RLE4) for any other count; the colour count is the table's
  // length.
  TFileBytes out =
      Headers(40, W, H, Bits, Bits == 8 ? 1 : 2, static_cast<std::uint32_t>(Colours.size()));
  PutColours(out, Colours, false);
  return Finish(std::move(out), Stream);
}

TFileBytes RleFile(const velmar::platform::TBmpImage &Indexed) {
  const bool four = Indexed.BitCount == 4;
  const auto stride =
      static_cast<std::size_t>(velmar::platform::BmpStride(Indexed.Width, Indexed.BitCount));
  TFileBytes stream;
  for (int r = 0; r < Indexed.Height; ++r) { // stored rows, bottom first
    const std::uint8_t *row = Indexed.Bits.data() + static_cast<std::size_t>(r) * stride;
    int x = 0;
    // Length of the run of equal indices starting at At: at least 1, at most 255 (one count byte),
    // never past the row's end.
    const auto same = [&](int At) {
      int n = 1;
      while (At + n < Indexed.Width && n < 255 &&
             IndexAt(Indexed, row, At + n) == IndexAt(Indexed, row, At))
        ++n;
      return n;
    };
    while (x < Indexed.Width) {
      int run = same(x);
      if (run >= 2) { // an encoded run of one index
        const std::uint32_t index = IndexAt(Indexed, row, x);
        stream.push_back(static_cast<std::uint8_t>(run));
        // An RLE4 run repeats the two nibbles of its byte, so the index goes in both to give one
        // colour.
        stream.push_back(static_cast<std::uint8_t>(four ? index << 4 | index : index));
        x += run;
        continue;
      }
      // An absolute run up to where indices start to repeat.
      int n = 1;
      // Grows while the next pixel does not start a repeat of two or more, so the absolute run
      // stops just before a run worth encoding.
      while (x + n < Indexed.Width && n < 255 && same(x + n) < 2)
        ++n;
      if (n < 3) { // too short for an absolute run, whose counts start at 3
        // Such a pixel becomes an encoded run of one; e.g. indices 5 7 5 5 give 1,5 then 1,7 then
        // 2,5.
        stream.push_back(1);
        const std::uint32_t index = IndexAt(Indexed, row, x);
        stream.push_back(static_cast<std::uint8_t>(four ? index << 4 : index));
        ++x;
        continue;
      }
      stream.push_back(0);
      stream.push_back(static_cast<std::uint8_t>(n));
      TFileBytes data;
      for (int i = 0; i < n; ++i) {
        const std::uint32_t index = IndexAt(Indexed, row, x + i);
        // At 4 bits absolute data packs two indices per byte, the first in the high nibble.
        if (!four)
          data.push_back(static_cast<std::uint8_t>(index));
        else if (i % 2 == 0)
          data.push_back(static_cast<std::uint8_t>(index << 4));
        else
          data.back() |= static_cast<std::uint8_t>(index);
      }
      // Absolute data is padded to an even length: RLE8 with n = 3 takes 4 bytes, RLE4 with n = 5
      // goes from 3 bytes to 4.
      if (data.size() % 2 != 0) data.push_back(0);
      stream.insert(stream.end(), data.begin(), data.end());
      x += n;
    }
    // 0,0 ends each row.
    stream.insert(stream.end(), {0, 0});
  }
  // 0,1 ends the picture.
  stream.insert(stream.end(), {0, 1});
  return RleFileOfStream(Indexed.Width, Indexed.Height, Indexed.BitCount, Indexed.Colours, stream);
}

TFileBytes CoreFile(const velmar::platform::TBmpImage &Picture) {
  // Bits are copied unchanged as the pixel data; the colour table is written only up to 8 bits,
  // with 3 bytes per colour.
  TFileBytes out = Headers(12, Picture.Width, Picture.Height, Picture.BitCount, 0, 0);
  if (Picture.BitCount <= 8) PutColours(out, Picture.Colours, true);
  return Finish(std::move(out), Picture.Bits);
}

} // namespace testsupport
