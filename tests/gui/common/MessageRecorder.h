// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers every message box of the windows while it lives and records what was asked, so a
// test can check texts, captions and buttons in order. Answers are taken from a queue; an
// empty queue answers OK.

#include <deque>
#include <vector>

#include "common/MessageBox.h"

namespace sorvel::test {

class MessageRecorder {
  public:
    MessageRecorder()
    {
        gui::MessageBox::SetResponder([this](const gui::BoxRequest& request) {
            m_shown.push_back(request);
            if (m_answers.empty())
                return gui::BoxAnswer::kOk;
            const gui::BoxAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~MessageRecorder() { gui::MessageBox::SetResponder({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Answer(gui::BoxAnswer answer) { m_answers.push_back(answer); }
    const std::vector<gui::BoxRequest>& Shown() const { return m_shown; }
    void Clear() { m_shown.clear(); }

  private:
    std::deque<gui::BoxAnswer> m_answers;
    std::vector<gui::BoxRequest> m_shown;
};

} // namespace sorvel::test
