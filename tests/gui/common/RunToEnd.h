// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a helper program of the build (sorvel-dtmf) to its end for a test.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <string>

namespace sorvel::test {

constexpr int kRunToEndMs = 20000;

// Its standard output, or nothing, with a test failure, when it did not end well.
inline std::string RunToEnd(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kRunToEndMs)) {
        p.kill();
        p.waitForFinished(2000);
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

} // namespace sorvel::test
