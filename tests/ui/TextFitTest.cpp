/*
 * Measures the texts of the main window's pages, of the dialogs and of the diagrams against the
 * room they are drawn in, for Hungarian and English. Widgets are checked through CutTexts, which
 * walks the visible children of a window and gathers one line of description for each label or
 * button whose text is too large. A window must be shown and settled after a language change
 * before it is measured, because its layout follows the texts. The diagram texts are no widgets,
 * so their layout is asked from the painter code and compared with the bands directly.
 */
#include "ui/DiagramPainter.h"
#include "ui/FormAPN.h"
#include "ui/FormCon.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormMain.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/Localization.h"
#include "ui/MainTexts.h"
#include "ui/MainWindowFixture.h"
#include "ui/StateForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

// Every text of the windows fits where it is drawn, in both languages, at the screen scale the process
// runs at (the suite runs this file at QT_SCALE_FACTOR 1, 1.5 and 2).
namespace {

constexpr int English = 1033;
constexpr int Hungarian = 1038;

// Gives the place and the text for a failure message, for example TStateForm/btClose (QPushButton)
// "...".
QString Describe(const QWidget* _Widget, const QString& _Text) {
    return _Widget->window()->objectName() + "/" + _Widget->objectName() + " (" +
           _Widget->metaObject()->className() + ") \"" + _Text + "\"";
}

// The room a button's text has inside its frame, indicator or icon, against what the text needs.
QString ButtonProblem(const QAbstractButton* _Button) {
    const QString text = _Button->text();
    if (text.isEmpty()) {
        return {};
    }
    QStyleOptionButton option;
    // initFrom takes over the general state of the widget, such as its rectangle and font metrics,
    // but not what is particular to a button. Text and icon are therefore set by hand.
    option.initFrom(_Button);
    option.text = text;
    option.icon = _Button->icon();
    option.iconSize = _Button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(_Button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(_Button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (!qobject_cast<const QPushButton*>(_Button)) {
        return {};
    }
    const QRect room = _Button->style()->subElementRect(contents, &option, _Button);
    // With TextShowMnemonic the "&" that marks a shortcut letter takes no width, just as it is not
    // drawn.
    QSize needed = _Button->fontMetrics().size(Qt::TextShowMnemonic, text);
    if (contents == QStyle::SE_PushButtonContents && !_Button->icon().isNull()) {
        // The contents of a push button hold the icon as well as the text, so the icon's width and
        // a gap of 4 are added. With a 16 wide icon, a text of 60 needs 80.
        needed.rwidth() += _Button->iconSize().width() + 4;
    }
    if (needed.width() > room.width() || needed.height() > room.height()) {
        return QString("needs %1x%2, has %3x%4")
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    }
    return {};
}

QString LabelProblem(const QLabel* _Label) {
    const QString text = _Label->text();
    if (text.isEmpty()) {
        return {};
    }
    // A text already shortened with an ellipsis would fit by its size, so the sign itself counts
    // as a problem, before anything is measured.
    if (text.contains(QChar(0x2026))) {
        return "elided";
    }
    const QRect room = _Label->contentsRect();
    if (_Label->wordWrap()) {
        // A wrapped text can use more lines, so only its height can be too large. If three lines
        // of 15 are needed at the present width, a label 30 high is reported as needing 45.
        const int height = _Label->heightForWidth(_Label->width());
        return height > _Label->height() ? QString("needs %1 high, has %2").arg(height).arg(_Label->height())
                                         : QString();
    }
    // The size hint includes the label's margins and frame, so it is compared with the whole label
    // and not with the contents rectangle, whose width is only added to the message.
    const QSize needed = _Label->sizeHint();
    if (needed.width() > _Label->width() || needed.height() > _Label->height()) {
        return QString("needs %1x%2, has %3x%4 (contents %5)")
            .arg(needed.width())
            .arg(needed.height())
            .arg(_Label->width())
            .arg(_Label->height())
            .arg(room.width());
    }
    return {};
}

// The texts of _Window's shown labels and buttons that do not fit them.
QStringList CutTexts(QWidget* _Window) {
    QStringList cut;
    for (QWidget* widget : _Window->findChildren<QWidget*>()) {
        // findChildren also goes down into windows that are children of this one, and into pages
        // not shown at the moment. Both are passed over: a hidden page may not have been laid out
        // yet, and a dialog is measured in its own turn.
        if (!widget->isVisibleTo(_Window) || widget->window() != _Window) {
            continue;
        }
        QString problem;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            problem = LabelProblem(label);
            text = label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            problem = ButtonProblem(button);
            text = button->text();
        }
        if (!problem.isEmpty()) {
            cut << Describe(widget, text) + ": " + problem;
        }
    }
    return cut;
}

class TextFitTest : public TMainWindowFixture {
protected:
    void SetUp() override {
        WriteConfiguration("[USB]\nAuto=False\n");
        StartModule();
        StartProgram();
        // The tests read the device pixel ratio from the main window, so it has to be on the
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    }

    static void Settle(QWidget* _Window) {
        _Window->show();
        // The layouts and the queued fitting to the texts: posted events and zero timers, which may
        // post more, taken in a few passes.
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::processEvents();
        }
    }

    // The names serve the failure messages only. A new dialog has to be added here to be measured.
    std::vector<std::pair<const char*, QWidget*>> Dialogs() {
        return {{"FormCon", &m_Windows->FormCon()},
                {"StateForm", &m_Windows->StateForm()},
                {"FormLOGDownload", &m_Windows->FormLOGDownload()},
                {"FormProgress", &m_Windows->FormProgress()},
                {"FormPW", &m_Windows->FormPW()},
                {"FormAPN", &m_Windows->FormAPN()}};
    }
};

TEST_F(TextFitTest, EveryPageAndDialogShowsItsLabelsAndButtonsWhole) {
    const qreal scale = Main().devicePixelRatioF();
    for (const int language : {Hungarian, English}) {
        SelectLanguage(language);
        for (QPushButton* pageButton :
             {Main().sbtModemSettings, Main().sbtModulSettings, Main().sbtPhone, Main().sbtLog}) {
            // Only the chosen page is visible afterwards, so each page is measured on its own
            // after its click.
            pageButton->click();
            Settle(&Main());
            const QStringList cut = CutTexts(&Main());
            EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString() << "\n"
                                       << "page " << pageButton->objectName().toStdString() << ", language "
                                       << language << ", scale " << scale;
        }
        for (const auto& [name, dialog] : Dialogs()) {
            Settle(dialog);
            const QStringList cut = CutTexts(dialog);
            EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString() << "\n"
                                       << name << ", language " << language << ", scale " << scale;
            // Hidden again so that the next language starts with a fresh show, and no dialog stays
            // open over the next one.
            dialog->hide();
        }
    }
}

TEST_F(TextFitTest, EveryDiagramTextLiesWithinItsBand) {
    const qreal scale = Main().devicePixelRatioF();
    for (const int language : {Hungarian, English}) {
        SelectLanguage(language);
        // Fetched after SelectLanguage and inside the loop, so that each language is measured with
        // its own words.
        const DiagramPainter::TDiagramTexts texts{
            MainTexts::Container("TXT_CHART_OPEN"), MainTexts::Container("TXT_CHART_CLOSE"),
            MainTexts::Container("TXT_CALL1"), MainTexts::Container("TXT_CALL2")};
        for (int mode = 1; mode <= DiagramTables::ModeCount; ++mode) {
            // The picture has the scaled number of pixels, and the same ratio is set on it below,
            // so the painter still works in unscaled units. At scale 1.5 a width of 200 is 300
            // pixels, yet the painter sees 200.
            QImage image(QSize(DiagramTables::PictureWidth, DiagramTables::PictureHeight) * scale,
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            QPainter painter(&image);
            const std::vector<DiagramPainter::TBandText> layout =
                DiagramPainter::BandTextLayout(painter, mode, DiagramTables::aktiv, texts);
            // Mode 4 has four band texts and the other modes have two. Checking the number also
            // keeps an empty layout from passing the loop below unseen.
            EXPECT_EQ(layout.size(), mode == 4 ? 4U : 2U);
            for (const DiagramPainter::TBandText& text : layout) {
                EXPECT_FALSE(text.Text.isEmpty()) << "mode " << mode;
                // The edges are inclusive: a text that fills its Room exactly still passes.
                EXPECT_LE(text.Rect.right(), text.Room.right())
                    << "mode " << mode << " \"" << text.Text.toStdString() << "\", language " << language
                    << ", scale " << scale;
                EXPECT_GE(text.Rect.left(), text.Room.left())
                    << "mode " << mode << " " << text.Text.toStdString();
                // Not shrunk to nothing: still a readable size.
                EXPECT_GE(text.Font.pixelSize(), 7);
            }
        }
    }
}

} // namespace
