#pragma once
// What the benchmarks on a huge document share: the document itself, showing
// a view until it can be edited, the process's memory figures, and the
// measure every load is compared with.

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

inline constexpr int kHugeDocumentLines = 1000000;

// A 50 MB HTML text of a million lines, about 50 bytes each; every tenth line
// holds an accented letter, as real pages do. Made once per process.
inline const QString& HugeHtml()
{
    static const QString text = [] {
        QString html;
        html.reserve(52 * kHugeDocumentLines);
        for (int line = 0; line < kHugeDocumentLines; ++line) {
            if (line % 10 == 0)
                html += QStringLiteral("<li class=\"entry\">Caf\u00e9 number %1 of the list</li>\n").arg(line, 7);
            else
                html += QStringLiteral("<p class=\"row\">Line %1 of the long document</p>\n").arg(line, 7);
        }
        return html;
    }();
    return text;
}

// Shows a view and paints it once: from then on the user can type.
inline void ShowAndPaint(QWidget& view)
{
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    view.repaint();
}

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 when missing.
inline long ResidentKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}

// What the editor is measured against: QScintilla's own setText of the huge text, shown and painted.
inline void BM_BareQScintillaSetText(benchmark::State& state)
{
    const QString& text = HugeHtml();
    for (auto _ : state) {
        QsciScintilla view;
        view.setText(text);
        ShowAndPaint(view);
        benchmark::DoNotOptimize(view.length());
    }
}

// Keystrokes near the end of the huge document the view shows, each repainted,
// after a first visit there, which lexes everything before it once.
inline void TypeNearTheEnd(benchmark::State& state, EditView& view)
{
    QElapsedTimer firstVisit;
    firstVisit.start();
    view.setCaretOffset(view.editDocument()->lineStart(kHugeDocumentLines - 3) + 10);
    view.ensureCaretVisible();
    view.repaint();
    const double firstVisitMs = double(firstVisit.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        view.runCommand(EditCommand::Str, u"x");
        view.repaint();
    }
    state.counters["first_visit_ms"] = firstVisitMs;
}
