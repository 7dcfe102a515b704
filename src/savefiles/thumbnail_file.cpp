#include "savefiles/thumbnail_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace vandralis {

namespace {

// A picture that would take more memory than this decoded at full size is decoded in bands of
// rows, where its format allows; below it, Qt decodes it whole and scales it.
constexpr qint64 kWholeDecodeBytes = 8ll << 20;

// The picture file as the decoders read it, noting whether a decoder asked for bytes past its
// end (the file's buffer then finds nothing more to read): a decoder that runs out of data
// keeps what it has and leaves the rest of the picture as it found the memory.
class PictureFile : public QFile {
public:
    using QFile::QFile;
    bool ranOut() const { return ranOut_; }
    void forgetRanOut() { ranOut_ = false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 read = QFile::readData(data, maxSize);
        if (read == 0 && maxSize > 0)
            ranOut_ = true;
        return read;
    }

private:
    bool ranOut_ = false;
};

// What a bitmap's header says of its pixels.
struct BitmapLayout {
    qint64 offset;     // where the pixels begin in the file
    quint32 infoSize;  // 12: the old OS/2 header; 40 or more: the Windows one
    qint64 width, height;
    bool topDown;       // rows stored from the top (a negative height)
    qint64 rowBytes;    // each row padded to a multiple of four bytes; -1 when compressed
    qint64 pixelBytes;  // what the header promises after `offset`
    int runLengthBits;  // 8 or 4 for run-length encoded pixels, else 0
};

// The first bytes of a bitmap file that bitmapLayout() reads.
constexpr qint64 kBitmapHeadBytes = 38;

std::optional<BitmapLayout> bitmapLayout(const QByteArray& head)
{
    if (head.size() < 26 || !head.startsWith("BM"))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    BitmapLayout bmp{};
    bmp.offset = qFromLittleEndian<quint32>(bytes + 10);
    bmp.infoSize = qFromLittleEndian<quint32>(bytes + 14);
    qint64 bitsPerPixel = 0;
    bool compressed = false;
    if (bmp.infoSize == 12) {
        bmp.width = qFromLittleEndian<quint16>(bytes + 18);
        bmp.height = qFromLittleEndian<quint16>(bytes + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 24);
    } else if (bmp.infoSize >= 40 && head.size() >= kBitmapHeadBytes) {
        bmp.width = qFromLittleEndian<qint32>(bytes + 18);
        const qint32 height = qFromLittleEndian<qint32>(bytes + 22);
        bmp.topDown = height < 0;
        bmp.height = std::abs(qint64(height));
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
        // Plain rows, or rows with bit masks; anything else is compressed.
        const quint32 compression = qFromLittleEndian<quint32>(bytes + 30);
        compressed = compression != 0 && compression != 3 && compression != 6;
        constexpr quint32 kRunLength8 = 1, kRunLength4 = 2;
        if (compression == kRunLength8 && bitsPerPixel == 8)
            bmp.runLengthBits = 8;
        else if (compression == kRunLength4 && bitsPerPixel == 4)
            bmp.runLengthBits = 4;
        if (compressed)
            bmp.pixelBytes = qFromLittleEndian<quint32>(bytes + 34);
    } else {
        return std::nullopt;  // a header the decoder judges on its own
    }
    if (bmp.width <= 0 || bmp.height <= 0 || bitsPerPixel <= 0)
        return std::nullopt;
    bmp.rowBytes = compressed ? -1 : (bmp.width * bitsPerPixel + 31) / 32 * 4;
    if (!compressed)
        bmp.pixelBytes = bmp.rowBytes * bmp.height;
    return bmp;
}

// Whether a file of `fileSize` bytes holds fewer pixels than its header promises. A decoder
// that meets the end of the data in the middle of a row stops without a word, so the file's
// size is the only witness.
bool isCutOff(const BitmapLayout& bmp, qint64 fileSize)
{
    const qint64 room = fileSize - bmp.offset;
    if (room < 0)
        return true;
    return bmp.rowBytes > 0 ? room / bmp.rowBytes < bmp.height : room < bmp.pixelBytes;
}

// Whether the run-length encoded pixels `data` set every pixel of the picture, each once. Qt's
// decoder leaves the pixels that a short row, a jump, an early end or a run past the edge of
// the picture skips as it found the memory, which would show something else on every run.
bool runsFillThePicture(const QByteArray& data, const BitmapLayout& bmp)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    qint64 at = 0, x = 0, y = 0;
    while (y < bmp.height) {
        if (at + 2 > size)
            return y == bmp.height - 1 && x == bmp.width;  // the data end with the last pixel
        const int count = p[at], code = p[at + 1];
        at += 2;
        if (count > 0) {  // `count` pixels of one or two colours
            if (x + count > bmp.width)
                return false;
            x += count;
            continue;
        }
        switch (code) {
        case 0:  // the end of a row
            if (x != bmp.width)
                return false;
            x = 0;
            ++y;
            break;
        case 1:  // the end of the picture
            return y == bmp.height - 1 && x == bmp.width;
        case 2:  // a jump over pixels, which then stay unset
            return false;
        default: {  // `code` pixels given one by one, padded to a whole number of words
            if (x + code > bmp.width)
                return false;
            const qint64 bytes = bmp.runLengthBits == 8 ? code : (code + 1) / 2;
            at += (bytes + 1) / 2 * 2;
            if (at > size)
                return false;
            x += code;
            break;
        }
        }
    }
    return true;
}

// One attempt at decoding `file` from its start: as `format` alone, or, with an empty format,
// as whatever Qt recognises.
QImage decode(PictureFile& file, const QByteArray& format, QSize size)
{
    if (!file.seek(0))
        return QImage();
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    // Finding out the format may read to the end of the file (some decoders read a text
    // header byte by byte); only the decoding itself must not.
    if (!reader.canRead())
        return QImage();
    const QSize own = reader.size();
    if (own.isValid() && own != own.boundedTo(size))
        reader.setScaledSize(size.boundedTo(own));
    file.forgetRanOut();
    QImage picture = reader.read();
    if (file.ranOut())
        return QImage();
    // A size the header did not tell (a bitmap stored from the top) is known now.
    if (picture.size() != picture.size().boundedTo(size))
        picture = picture.scaled(size.boundedTo(picture.size()), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    return picture;
}

// A bitmap too large to hold whole, decoded one row of the result at a time: the rows of the
// file that make up that row are given to Qt's decoder as a bitmap of their own (the file's
// header, with their height, and its colour table), and scaled down to one row. Only a band
// of rows is ever in memory.
QImage decodeInBands(PictureFile& file, const BitmapLayout& bmp, QSize size)
{
    if (!file.seek(0))
        return QImage();
    const QByteArray prefix = file.read(bmp.offset);  // headers, bit masks, colour table
    if (prefix.size() != bmp.offset || size.height() > bmp.height)
        return QImage();
    QImage out;
    for (int y = 0; y < size.height(); ++y) {
        const qint64 top = y * bmp.height / size.height();
        const qint64 rows = (y + 1) * bmp.height / size.height() - top;
        const qint64 firstInFile = bmp.topDown ? top : bmp.height - top - rows;
        QByteArray ownBitmap = prefix;
        auto* header = reinterpret_cast<uchar*>(ownBitmap.data());
        qToLittleEndian<quint32>(quint32(bmp.offset + rows * bmp.rowBytes), header + 2);
        if (bmp.infoSize == 12) {
            qToLittleEndian<quint16>(quint16(rows), header + 20);
        } else {
            qToLittleEndian<qint32>(qint32(bmp.topDown ? -rows : rows), header + 22);
            qToLittleEndian<quint32>(quint32(rows * bmp.rowBytes), header + 34);
        }
        if (!file.seek(bmp.offset + firstInFile * bmp.rowBytes))
            return QImage();
        const QByteArray pixels = file.read(rows * bmp.rowBytes);
        if (pixels.size() != rows * bmp.rowBytes)
            return QImage();
        ownBitmap += pixels;
        QBuffer device(&ownBitmap);
        QImageReader reader(&device, "bmp");
        reader.setAutoDetectImageFormat(false);
        const QImage band = reader.read();
        if (band.isNull())
            return QImage();
        if (out.isNull())
            out = QImage(size, band.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                      : QImage::Format_RGB32);
        // In true colour, so that the scaling averages the colours of a colour table too.
        const QImage row =
            band.convertToFormat(out.format())
                .scaled(size.width(), 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        std::memcpy(out.scanLine(y), row.constScanLine(0), size_t(out.bytesPerLine()));
    }
    return out;
}

}  // namespace

namespace {

// A picture of a colour table in true colour: a pixel whose index lies past the table would
// otherwise be looked up beyond it whenever the picture is drawn scaled. Qt gives such a pixel
// black.
QImage inTrueColour(const QImage& picture)
{
    if (picture.isNull() || picture.colorCount() == 0)
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                             : QImage::Format_RGB32);
}

}  // namespace

QImage readThumbnail(const QString& file, QSize size)
{
    PictureFile picture(file);
    if (size.isEmpty() || !picture.open(QIODevice::ReadOnly))
        return QImage();
    const std::optional<BitmapLayout> bmp = bitmapLayout(picture.peek(kBitmapHeadBytes));
    if (bmp && isCutOff(*bmp, picture.size()))
        return QImage();
    if (bmp && bmp->runLengthBits != 0) {
        if (!picture.seek(bmp->offset) || !runsFillThePicture(picture.readAll(), *bmp))
            return QImage();
    }
    if (bmp && bmp->rowBytes > 0 && bmp->height > kWholeDecodeBytes / 4 / bmp->width &&
        bmp->width >= size.width() && bmp->height >= size.height())
        return inTrueColour(decodeInBands(picture, *bmp, size));
    // The game writes bitmaps: telling the reader so spares loading every image plugin to ask
    // it whether it knows the file. Another format is tried only when that fails.
    QImage decoded;
    if (bmp)
        decoded = decode(picture, "bmp", size);
    if (decoded.isNull())
        decoded = decode(picture, QByteArray(), size);
    return inTrueColour(decoded);
}

}  // namespace vandralis
