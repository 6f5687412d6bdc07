// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QCoreApplication of a test binary on the Qt sound devices: made before the first test
// and gone after the last, the deferred deletions of closed streams let through first.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>

namespace sorvel::test {

class QtApplication : public ::testing::Environment {
  public:
    explicit QtApplication(std::string name) : m_name(std::move(name)) {}

    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
    }

  private:
    std::string m_name; // the program name Qt is given, alive as long as the application
    int m_argc = 1;
    char* m_argv[2] = {m_name.data(), nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

} // namespace sorvel::test
