#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::fromCp936;
using platform::toCp936;

namespace {

struct KnownBytes {
    const char *text;    // UTF-8
    const char *bytes;   // code page 936
};

// The password digest is taken over these bytes, so they must be exactly the system's.
const KnownBytes knownBytes[] = {
    {"", ""},
    {"abc 123", "abc 123"},
    {"中", "\xD6\xD0"},
    {"总掌柜", "\xD7\xDC\xD5\xC6\xB9\xF1"},
    {"登录系统", "\xB5\xC7\xC2\xBC\xCF\xB5\xCD\xB3"},
    {"€", "\x80"},
    {"〇", "\xA9\x96"},
    {"a中b", "a\xD6\xD0"
             "b"},
};

} // namespace

TEST(Codepage, KnownBytesBothWays)
{
    for (const KnownBytes &c : knownBytes) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(toCp936(text), QByteArray(c.bytes));
        EXPECT_EQ(fromCp936(QByteArray(c.bytes)), text);
    }
}

TEST(Codepage, CharactersWithoutCodeBecomeQuestionMarks)
{
    // One '?' per character, also for one outside the basic plane; neighbours survive.
    EXPECT_EQ(toCp936(QString::fromUtf8("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(toCp936(QString::fromUtf8("한中ก")), QByteArray("?\xD6\xD0?"));
}

TEST(Codepage, InvalidBytesBecomeQuestionMarks)
{
    // A lead byte with a bad trail byte, then a lead byte cut off at the end.
    EXPECT_EQ(fromCp936(QByteArray("x\x81\x7Fy\x81")), QStringLiteral("x?\x7Fy?"));
    EXPECT_EQ(fromCp936(QByteArray("\xFF" "A")), QStringLiteral("?A"));
}

TEST(Codepage, LongTextAndThreads)
{
    // Longer than one conversion chunk, converted on several threads at once.
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QString::fromUtf8("财务分析ab");
    const QByteArray expected = toCp936(text);
    ASSERT_EQ(expected.size(), 3000 * 10);
    ASSERT_EQ(fromCp936(expected), text);

    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (toCp936(text) != expected || fromCp936(expected) != text)
                    ++failures[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}
