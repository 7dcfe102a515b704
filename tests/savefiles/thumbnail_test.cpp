// Thumbnails as the game leaves them: complete pictures of the formats Qt reads, pictures cut
// short while the game wrote them, and pictures far larger than a thumbnail.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <functional>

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

}  // namespace
}  // namespace vandralis
