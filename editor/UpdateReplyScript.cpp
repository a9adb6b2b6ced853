/*
 * Cuts a reply into lines and turns one line at a time into a command and its argument. No state
 * is kept between lines, so their order matters only to the caller.
 */
#include "editor/UpdateReplyScript.h"

namespace {

struct CommandName {
    const char16_t* prefix; // "=" included
    UpdateReplyCommand command;
};

using Command = UpdateReplyCommand;

// The first matching prefix wins. The "=" in each keeps a name from matching a longer one:
// "OLMTDINFOSETFOOTERINFO=" does not match a line starting "OLMTDINFOSETFOOTERINFOONCE=".
const CommandName kCommandNames[] = {
    {u"DISPLAYINFOMESSAGE=", Command::kInfoMessage},
    {u"DISPLAYERRORMESSAGE=", Command::kErrorMessage},
    {u"DISPLAYQUESTIONMESSAGE=", Command::kQuestionMessage},
    {u"GOTOURL=", Command::kGoToUrl},
    {u"OLMTDINFORESET=TRUE", Command::kRecordReset},
    {u"OLMTDINFOSETDISPFLAGS=", Command::kRecordDisplayFlags},
    {u"OLMTDINFOSETFOOTERINFO=", Command::kRecordFooterInfo},
    {u"OLMTDINFOSETFOOTERINFOONCE=", Command::kRecordFooterInfoOnce},
    {u"OLMTDINFOSETFOOTERWARNING=", Command::kRecordFooterWarning},
    {u"OLMTDINFOSETFOOTERWARNINGONCE=", Command::kRecordFooterWarningOnce},
    {u"OLMTDINFOSETINSTRUCTION=", Command::kRecordInstruction},
    {u"OLMTDINFOSETINSTRUCTIONONCE=", Command::kRecordInstructionOnce},
    {u"OLMTDINFOSETEXPANDEDTEXTONCE=", Command::kRecordExpandedTextOnce},
};

} // namespace

QStringList SplitUpdateReply(const QString& text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    // Empty parts are kept: "A\r\nB\r" gives "A" and "B\r", and a reply ending in a line feed
    // gives an empty last line.
    lines = text.split(QLatin1Char('\n'));
    // Every line but the last ended in a line feed: only there was a carriage return part of the line end.
    for (qsizetype index = 0; index + 1 < lines.size(); ++index)
        if (lines[index].endsWith(QLatin1Char('\r')))
            lines[index].chop(1);
    return lines;
}

UpdateReplyStep ReadUpdateReplyLine(const QString& line)
{
    for (const CommandName& name : kCommandNames) {
        // Only the first "=" separates, so "gotourl=x?a=b" yields "x?a=b". Spaces in the argument
        // are kept, while one before the command prevents a match.
        if (line.startsWith(QStringView(name.prefix), Qt::CaseInsensitive))
            return {name.command, line.mid(line.indexOf(QLatin1Char('=')) + 1)};
    }
    return {};
}
