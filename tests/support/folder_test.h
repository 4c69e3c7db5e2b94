#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorlan::test_support {

// A test with a temporary folder of its own, removed after it.
class FolderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Writes contents into the folder's file name; its path.
    QString Write(const QString& name, const QByteArray& contents)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(contents), contents.size());
        return path;
    }

    QTemporaryDir folder;
};

} // namespace quorlan::test_support
