#pragma once
// The update server's reply script, read: one command per line, named by a
// word and "=" at the start of the line (in any case), its argument the
// rest of the line after that first "=". Reading shows nothing and opens
// nothing; what each command does is the update check's (AccessControlW).

#include <QString>
#include <QStringList>

#include <cstdint>

enum class UpdateReplyCommand : uint8_t {
    kNone, // a line that names no command is passed over
    kInfoMessage,
    kErrorMessage,
    kQuestionMessage,
    kGoToUrl,
    kRecordReset,
    kRecordDisplayFlags,
    kRecordFooterInfo,
    kRecordFooterInfoOnce,
    kRecordFooterWarning,
    kRecordFooterWarningOnce,
    kRecordInstruction,
    kRecordInstructionOnce,
    kRecordExpandedTextOnce,
};

struct UpdateReplyStep {
    UpdateReplyCommand command = UpdateReplyCommand::kNone;
    QString argument;
};

// The reply's lines: cut at line feeds, a carriage return before a line feed
// dropped; an empty reply has no lines.
QStringList SplitUpdateReply(const QString& text);

// The command a line names, and its argument.
UpdateReplyStep ReadUpdateReplyLine(const QString& line);
