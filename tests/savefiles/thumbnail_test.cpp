// Thumbnails as the game leaves them: complete pictures of the formats Qt reads, pictures cut
// short while the game wrote them, and pictures far larger than a thumbnail.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <functional>
#include <vector>

#include "qt_support.h"
#include "savefiles/thumbnail_file.h"
#include "support.h"

namespace vandralis {
namespace {

using test::TestFolders;

const QSize kThumbnail(64, 64);

// Four quarters of four colours: a picture whose every part shows where it landed.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, QColor(200, 30, 30));
    p.fillRect(w, 0, size.width() - w, h, QColor(30, 160, 40));
    p.fillRect(0, h, w, size.height() - h, QColor(20, 40, 210));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(230, 220, 30));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("cannot encode ") + format);
    return bytes;
}

// A plain bitmap of 24 or 32 bits a pixel, written here byte by byte as the format lays it
// out: rows from the bottom, or from the top (a negative height), each padded to four bytes.
QByteArray bitmap(const QImage& image, int bitsPerPixel, bool topDown)
{
    const int w = image.width(), h = image.height();
    const int rowBytes = (w * bitsPerPixel + 31) / 32 * 4;
    QByteArray bytes(54 + rowBytes * h, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes.size()), b + 2);
    qToLittleEndian<quint32>(54, b + 10);
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(w, b + 18);
    qToLittleEndian<qint32>(topDown ? -h : h, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(quint16(bitsPerPixel), b + 28);
    qToLittleEndian<quint32>(quint32(rowBytes * h), b + 34);
    for (int y = 0; y < h; ++y) {
        uchar* row = b + 54 + rowBytes * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QRgb px = image.pixel(x, y);
            uchar* at = row + x * bitsPerPixel / 8;
            at[0] = uchar(qBlue(px));
            at[1] = uchar(qGreen(px));
            at[2] = uchar(qRed(px));
            if (bitsPerPixel == 32)
                at[3] = 0;
        }
    }
    return bytes;
}

// The largest difference of a colour channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

class Thumbnail : public ::testing::Test {
protected:
    TestFolders f;
    QString write(const QByteArray& bytes, const QString& name = "Slot1.bmp")
    {
        f.writeSave(name, bytes);
        return f.saveFile(name);
    }
};

struct Picture {
    const char* name;
    std::function<QByteArray()> bytes;
    bool pixelsToTheLastByte;  // not a trailer the decoder need not read
};
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

QImage indexed(QSize size)
{
    return quarters(size).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

const Picture kPictures[] = {
    {"bitmap24",
     [] {
         return encoded(quarters({128, 128}), "BMP");
     },
     true},
    {"bitmap8",
     [] {
         return encoded(indexed({128, 128}), "BMP");
     },
     true},
    {"bitmap32TopDown",
     [] {
         return bitmap(quarters({128, 128}), 32, true);
     },
     true},
    {"png",
     [] {
         return encoded(quarters({128, 128}), "PNG");
     },
     false},
    {"jpeg",
     [] {
         return encoded(quarters({128, 128}), "JPG");
     },
     false},
};

class EveryFormat : public Thumbnail, public ::testing::WithParamInterface<Picture> {};

// Read whole, each is decoded to the thumbnail's size with its quarters in place; the game's
// name for the file (.bmp) does not stop another format from being read.
TEST_P(EveryFormat, ACompletePictureIsDecodedToTheThumbnailsSize)
{
    const QImage read = readThumbnail(write(GetParam().bytes()), kThumbnail);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), kThumbnail);
    EXPECT_LE(largestDifference(read, quarters(kThumbnail)), 12);
}

// Cut short anywhere in its pixels, as a game that is still writing it leaves it, it is no
// picture at all: one byte short of a bitmap is a row with a pixel missing.
TEST_P(EveryFormat, APictureCutShortIsNoPicture)
{
    const QByteArray whole = GetParam().bytes();
    std::vector<qsizetype> cuts = {whole.size() * 2 / 3, whole.size() / 2, 60, 20};
    if (GetParam().pixelsToTheLastByte)
        cuts.push_back(whole.size() - 1);
    for (const qsizetype keep : cuts) {
        SCOPED_TRACE(std::to_string(keep) + " of " + std::to_string(whole.size()) + " bytes");
        EXPECT_TRUE(readThumbnail(write(whole.left(keep)), kThumbnail).isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Thumbnails, EveryFormat, ::testing::ValuesIn(kPictures), test::RowName());

TEST_F(Thumbnail, WhatIsNoPictureOrNotThereIsNoPicture)
{
    EXPECT_TRUE(readThumbnail(write("this is not a bitmap"), kThumbnail).isNull());
    EXPECT_TRUE(readThumbnail(write("BM"), kThumbnail).isNull());
    EXPECT_TRUE(readThumbnail(f.saveFile("Slot9.bmp"), kThumbnail).isNull());
    EXPECT_TRUE(readThumbnail(f.save(), kThumbnail).isNull()) << "a folder";
}

struct Huge {
    const char* name;
    std::function<QByteArray(const QImage&)> encode;
};
void PrintTo(const Huge& h, std::ostream* os) { *os << h.name; }

class HugeBitmap : public Thumbnail, public ::testing::WithParamInterface<Huge> {};

// A picture far larger than a thumbnail comes out at the thumbnail's size, and as the whole
// picture scaled down: every row of it in its place, from either end of the file.
TEST_P(HugeBitmap, IsDecodedToTheThumbnailsSizeAsTheWholePictureScaledDown)
{
    // Odd sizes, so that the rows and columns of the thumbnail take unequal shares.
    QImage picture = quarters({2501, 1999});
    {
        QPainter p(&picture);  // a diagonal band, which any row out of place would break
        p.setPen(QPen(Qt::white, 150));
        p.drawLine(0, 0, 2500, 1998);
    }
    const QImage read = readThumbnail(write(GetParam().encode(picture)), kThumbnail);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), kThumbnail);
    const QImage expected =
        picture.scaled(kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LE(largestDifference(read, expected), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Thumbnails, HugeBitmap,
    ::testing::Values(Huge{"bottomUp24", [](const QImage& i) { return encoded(i, "BMP"); }},
                      Huge{"topDown24", [](const QImage& i) { return bitmap(i, 24, true); }},
                      Huge{"bottomUp32", [](const QImage& i) { return bitmap(i, 32, false); }},
                      Huge{"colourTable8",
                           [](const QImage& i) {
                               return encoded(
                                   i.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither),
                                   "BMP");
                           }}),
    test::RowName());

TEST_F(Thumbnail, AHugeBitmapCutShortIsNoPicture)
{
    const QByteArray whole = encoded(quarters({3000, 2000}), "BMP");
    EXPECT_TRUE(readThumbnail(write(whole.left(whole.size() - 1)), kThumbnail).isNull());
    EXPECT_TRUE(readThumbnail(write(whole.left(whole.size() / 2)), kThumbnail).isNull());
}

// --- Damaged bitmaps of a colour table ---

// The colours of the tables below, by index.
const std::vector<QRgb> kTable = {qRgb(200, 30, 30), qRgb(30, 160, 40), qRgb(20, 40, 210),
                                  qRgb(255, 255, 255)};

// A bitmap of `bitsPerPixel` (8 or 4) with the colour table `table`, written byte by byte:
// `compression` 0 for plain rows (`pixels` holds them from the bottom, padded), 1 for
// run-length encoded bytes, 2 for run-length encoded nibbles.
QByteArray tableBitmap(int width, int height, int bitsPerPixel, int compression,
                       const QByteArray& pixels, const std::vector<QRgb>& table = kTable)
{
    const int offset = 54 + 4 * int(table.size());
    QByteArray bytes(offset, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(offset + pixels.size()), b + 2);
    qToLittleEndian<quint32>(quint32(offset), b + 10);
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(width, b + 18);
    qToLittleEndian<qint32>(height, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(quint16(bitsPerPixel), b + 28);
    qToLittleEndian<quint32>(quint32(compression), b + 30);
    qToLittleEndian<quint32>(quint32(pixels.size()), b + 34);
    qToLittleEndian<quint32>(quint32(table.size()), b + 46);
    for (std::size_t i = 0; i < table.size(); ++i) {
        uchar* entry = b + 54 + 4 * i;
        entry[0] = uchar(qBlue(table[i]));
        entry[1] = uchar(qGreen(table[i]));
        entry[2] = uchar(qRed(table[i]));
    }
    return bytes + pixels;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

// A picture from its rows, top first, of indexes into kTable; an index past it is black.
QImage expectedPicture(const std::vector<std::vector<int>>& rows)
{
    QImage out(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const std::size_t index = std::size_t(rows[y][x]);
            out.setPixel(x, y, index < kTable.size() ? kTable[index] : qRgb(0, 0, 0));
        }
    return out;
}

// The picture as the window draws a thumbnail: stretched to its size, smoothly.
QImage drawnAsAThumbnail(const QImage& picture)
{
    QImage out(kThumbnail, QImage::Format_RGB32);
    out.fill(Qt::gray);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(QPoint(0, 0), kThumbnail), picture);
    return out;
}

struct Damaged {
    const char* name;
    QByteArray bytes;
    // The picture it shows; empty for none, the placeholder.
    std::vector<std::vector<int>> shows;
};
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

class DamagedBitmap : public Thumbnail, public ::testing::WithParamInterface<Damaged> {};

// Whatever its data leave out, a bitmap of a colour table shows the same on every read and
// every drawing: the placeholder where its run-length data do not set every pixel, black
// where an index lies past its colour table. Run under valgrind by CTest
// (thumbnails_under_valgrind), which also sees any pixel read from memory never written.
TEST_P(DamagedBitmap, ShowsThePlaceholderOrDefinedPixelsTheSameEveryTime)
{
    const QString file = write(GetParam().bytes);
    const QImage first = readThumbnail(file, kThumbnail);
    const QImage second = readThumbnail(file, kThumbnail);
    if (GetParam().shows.empty()) {
        EXPECT_TRUE(first.isNull()) << "not the placeholder";
        return;
    }
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.colorCount(), 0) << "in true colour, never looked up past its table";
    const QImage expected = expectedPicture(GetParam().shows);
    EXPECT_EQ(first.convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(second, first);
    const QImage drawn = drawnAsAThumbnail(first);
    EXPECT_EQ(drawnAsAThumbnail(second), drawn);
    EXPECT_EQ(drawn, drawnAsAThumbnail(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Thumbnails, DamagedBitmap,
    ::testing::Values(
        // Run-length encoded bytes: a count and a colour, or 0 and a code (0 the end of a row,
        // 1 of the picture, 2 a jump, 3 or more pixels one by one). Rows from the bottom.
        Damaged{"runLength8Complete",
                tableBitmap(4, 2, 8, 1, bytesOf({4, 2, 0, 0, 0, 4, 0, 1, 2, 3, 0, 1})),
                {{0, 1, 2, 3}, {2, 2, 2, 2}}},
        Damaged{"runLength8RunPastTheRowsEnd",
                tableBitmap(4, 2, 8, 1, bytesOf({200, 1, 0, 1})), {}},
        Damaged{"runLength8PixelsPastTheRowsEnd",
                tableBitmap(4, 2, 8, 1, bytesOf({0, 6, 0, 1, 2, 3, 0, 1, 0, 1})), {}},
        Damaged{"runLength8EndsBeforeTheLastRow",
                tableBitmap(4, 3, 8, 1, bytesOf({4, 1, 0, 0, 4, 2, 0, 1})), {}},
        Damaged{"runLength8RowEndsShort",
                tableBitmap(4, 2, 8, 1, bytesOf({2, 1, 0, 0, 4, 2, 0, 1})), {}},
        Damaged{"runLength8JumpsOverPixels",
                tableBitmap(4, 2, 8, 1, bytesOf({4, 1, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1})), {}},
        Damaged{"runLength8DataEndMidRow", tableBitmap(4, 2, 8, 1, bytesOf({4, 1, 0, 0, 2})),
                {}},
        Damaged{"runLength4Complete", tableBitmap(4, 1, 4, 2, bytesOf({4, 0x01, 0, 1})),
                {{0, 1, 0, 1}}},
        Damaged{"runLength4RunPastTheRowsEnd", tableBitmap(4, 2, 4, 2, bytesOf({9, 0x23, 0, 1})),
                {}},
        Damaged{"runLength4EndsBeforeTheLastRow",
                tableBitmap(4, 2, 4, 2, bytesOf({4, 0x01, 0, 1})), {}},
        // Plain rows from the bottom, each padded to four bytes, whose indexes lie past the
        // table's four.
        Damaged{"indexPastTheTable8",
                tableBitmap(4, 2, 8, 0, bytesOf({3, 4, 200, 255, 0, 1, 2, 9})),
                {{0, 1, 2, 9}, {3, 4, 200, 255}}},
        Damaged{"indexPastTheTable4",
                tableBitmap(4, 2, 4, 0, bytesOf({0x0f, 0xe4, 0, 0, 0x12, 0x35, 0, 0})),
                {{1, 2, 3, 5}, {0, 15, 14, 4}}}),
    test::RowName());

}  // namespace
}  // namespace vandralis
