#include "platform/memory.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Mapping {
    std::uintptr_t from = 0, to = 0;
    bool heap = false;
    bool hugePages = false; // advised: "hg" among its flags
};

QList<Mapping> Mappings()
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression range(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
    QList<Mapping> all;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString text = QString::fromLatin1(line);
        if (const QRegularExpressionMatch m = range.match(text); m.hasMatch()) {
            all << Mapping{m.captured(1).toULongLong(nullptr, 16), m.captured(2).toULongLong(nullptr, 16),
                           text.endsWith(QStringLiteral("[heap]"))};
        } else if (text.startsWith(QStringLiteral("VmFlags:")) && !all.isEmpty()) {
            all.last().hugePages = text.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("hg"));
        }
    }
    return all;
}

const Mapping *Holding(const QList<Mapping> &All, const void *Address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(Address);
    for (const Mapping &m : All)
        if (m.from <= at && at < m.to)
            return &m;
    return nullptr;
}

} // namespace

// Where large and middling blocks come from: huge-page advised memory, as the kernel reports it.
TEST(MemoryTest, BlocksComeFromMemoryAdvisedForHugePages)
{
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "the kernel has no huge pages";
    constexpr std::size_t large = std::size_t(40) << 20;
    void *block = platform::TakeBlock(large);
    std::memset(block, 1, 4096);
    const QList<Mapping> withBlock = Mappings();
    const Mapping *mapped = Holding(withBlock, block);
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(mapped->hugePages);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t(2) << 20), 0u);
    platform::GiveBlockBack(block, large);

#if defined(MORVEX_SANITIZED)
    // A sanitized program's blocks come from the checker's allocator, not the C library's heap.
    return;
#endif
    // After the heap is prepared, most of it is advised, and a picture-sized block is taken from it
    // (not mapped apart, in small pages, as the C library does by itself).
    platform::PrepareHeap();
    std::uintptr_t advisedHeap = 0;
    const QList<Mapping> prepared = Mappings();
    for (const Mapping &m : prepared)
        if (m.heap && m.hugePages)
            advisedHeap += m.to - m.from;
    EXPECT_GE(advisedHeap, std::uintptr_t(100) << 20);
    void *volatile picture = std::malloc(std::size_t(1) << 20);
    const QList<Mapping> withPicture = Mappings();
    const Mapping *holding = Holding(withPicture, picture);
    ASSERT_NE(holding, nullptr);
    EXPECT_TRUE(holding->heap);
    std::free(picture);
}
