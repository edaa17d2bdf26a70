#include "platform/codepage.h"

#include <QHash>
#include <QtGlobal>

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace platform {
namespace {

// One conversion descriptor per thread and direction: an iconv_t keeps shift state and must not be
// shared between threads.
class Converter {
public:
    Converter(const char *to, const char *from, bool required = true)
    {
        m_cd = iconv_open(to, from);
        if (required && !ok())
            qFatal("iconv cannot convert from %s to %s; are the glibc gconv modules installed?", from, to);
    }
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts the whole input. At a character without a code, or at invalid or cut-off bytes,
    // `replacement` is written and `skip(in, left)` bytes of input are passed over.
    template<typename Skip>
    QByteArray run(const QByteArray &input, const QByteArray &replacement, Skip skip)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out;
        out.reserve(input.size() * 2);
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = size_t(input.size());
        char chunk[4096];
        for (;;) {
            char *dst = chunk;
            size_t outLeft = sizeof chunk;
            const size_t result = iconv(m_cd, &in, &inLeft, &dst, &outLeft);
            out.append(chunk, dst - chunk);
            if (result != size_t(-1) || inLeft == 0)
                break;
            if (errno == E2BIG)
                continue;
            if (errno != EILSEQ && errno != EINVAL)
                break;
            out.append(replacement);
            const size_t n = qBound<size_t>(1, skip(in, inLeft), inLeft);
            in += n;
            inLeft -= n;
        }
        return out;
    }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with `lead`.
size_t utf8SequenceLength(const char *p, size_t left)
{
    const auto lead = static_cast<unsigned char>(*p);
    size_t n = 1;
    if (lead >= 0xF0)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    return qMin(n, left);
}

} // namespace

QByteArray toCp936(const QString &text)
{
    if (text.isEmpty())
        return {};
    thread_local Converter converter("CP936", "UTF-8");
    return converter.run(text.toUtf8(), QByteArrayLiteral("?"), utf8SequenceLength);
}

QString fromCp936(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    thread_local Converter converter("UTF-8", "CP936");
    // An invalid byte is dropped alone so that a good character behind it survives.
    const auto one = [](const char *, size_t) -> size_t { return 1; };
    return QString::fromUtf8(converter.run(bytes, QByteArrayLiteral("?"), one));
}

QString fromWindowsCodePage(const QByteArray &bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    QByteArray name;
    switch (codePage) {
    case 367: name = "ASCII"; break;
    case 10000:
    case 32768: name = "MACINTOSH"; break;
    case 1200: // UTF-16 stated for byte strings: the usual Western page
    case 32769: name = "CP1252"; break;
    default: name = "CP" + QByteArray::number(codePage); break;
    }
    thread_local QHash<int, std::shared_ptr<Converter>> converters;
    std::shared_ptr<Converter> &converter = converters[codePage];
    if (!converter)
        converter = std::make_shared<Converter>("UTF-8", name.constData(), false);
    if (!converter->ok())
        return QString::fromLatin1(bytes);
    const auto one = [](const char *, size_t) -> size_t { return 1; };
    return QString::fromUtf8(converter->run(bytes, QByteArrayLiteral("?"), one));
}

} // namespace platform
