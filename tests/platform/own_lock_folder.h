#pragma once

// The lock and socket tests: every test works in a folder of its own under a name of its own, so
// parallel test runs and a real running instance never meet.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QUuid>

class OwnLockFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("MORVEX_LOCK_DIR", m_dir.path().toUtf8());
        m_name = QStringLiteral("MorvexKVRN-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    void TearDown() override { qunsetenv("MORVEX_LOCK_DIR"); }

    QTemporaryDir m_dir;
    QString m_name;
};
