// Text leaves through the clipboard and drags with LF breaks and comes in
// with the document's, whatever it carried.

#include "EditTestSupport.h"

#include "gui/ClipboardText.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes the two conversions callable from the test, which can then check them without a real
// clipboard or drag.
struct MimeView : EditView {
    using EditView::fromMimeData;
    using EditView::toMimeData;
};

} // namespace

TEST(ClipboardText, LeavesWithLfBreaksAndComesInWithTheDocumentsBreaks)
{
    // CR LF is one break and a lone CR is one too, so "\r\r\n" leaves as two line feeds.
    const struct {
        const char* given;
        const char* leaving;
    } cases[] = {{"a\r\nb\r\n", "a\nb\n"}, {"a\rb\r\r\n", "a\nb\n\n"}, {"a\nb", "a\nb"}, {"", ""}};
    MimeView view;
    EditDocument document;
    view.setEditDocument(&document);
    for (const auto& c : cases) {
        EXPECT_EQ(WithLfBreaks(QString::fromLatin1(c.given)), QString::fromLatin1(c.leaving)) << c.given;
        const std::unique_ptr<QMimeData> dragged(view.toMimeData(c.given, false));
        EXPECT_EQ(dragged->text(), QString::fromLatin1(c.leaving)) << c.given;
        QMimeData dropped;
        dropped.setText(QString::fromLatin1(c.given));
        bool rectangular = false;
        // The expected bytes are built from the leaving text, so mixed breaks must all arrive as
        // the CR LF that this new document uses.
        EXPECT_EQ(view.fromMimeData(&dropped, rectangular), WithLineBreaks(c.leaving, "\r\n")) << c.given;
    }
    EXPECT_EQ(WithLineBreaks("a\nb\rc\r\n", "\r\n"), QByteArray("a\r\nb\r\nc\r\n"));
}
