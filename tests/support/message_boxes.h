// Stands in for the modal dialog while it lives: every message box is kept
// and answered at once, so no test waits on a click.
#pragma once
#include <vector>

#include "platform/platform.h"

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(MessageBoxAnswer answer = AnswerOk) {
        platformSetMessageBoxSink([this, answer](const MessageBoxRecord& box) {
            records.push_back(box);
            return int(answer);
        });
    }
    ~MessageBoxRecorder() { platformSetMessageBoxSink(nullptr); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBoxRecord> records;   // in the order they were shown
};
