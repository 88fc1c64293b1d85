// The standard controls as the windows' layouts place them, and events bound
// to a window's handlers by name from a layout line.

#include "Layout.h"
#include "Stdcontrols.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>

namespace {

// Tests that a layout text loaded onto a window by LoadLayoutText builds the standard controls
// with their properties and parents, and binds each On… event line to the window's slot of that
// name. TFormStd's slots record each handler call as "event:sender" in calls, so a test can
// compare the events raised and their order. Bad event lines must fail with an ELayoutError naming
// the offending line and leave no control behind. A button's ModalResult ends a dialog's exec with
// that value.
class TFormStd : public QWidget {
    Q_OBJECT
public:
    // One entry per handler call, in the order raised, each formed as a prefix plus the sender's
    // object name; tests clear it before the actions they check.
    QStringList calls;
public Q_SLOTS:
    void ButReloadClick(QObject* sender) { calls << "reload:" + sender->objectName(); }
    void PageShow(QObject* sender) { calls << "show:" + sender->objectName(); }
    void CmdShowClick(QObject* sender) { calls << "cmd:" + sender->objectName(); }
    void ListChange(QObject* sender) { calls << "change:" + sender->objectName(); }
};

class TDialogStd : public QDialog {
    Q_OBJECT
};

// Values here are what the tests assert: ItemIndex 2 selects the third item, Font.Height -16 gives
// pixel size 16, and DateTime 46366.75 has fraction 0.75 of a day, 0.75 × 86400 = 64800 s = 18:00.
// Default = True makes Enter click ButReload.
const char* const kLayout = R"(object FormStd: TFormStd
  Width = 500
  Height = 300
  object ButReload: TButton
    Left = -100
    Top = 8
    Caption = 'Обновить'
    Default = True
    OnClick = ButReloadClick
  end
  object ComboBox1: TComboBox
    Style = csDropDownList
    Items.Strings = (
      'Смена №1'
      'Смена №2'
      'Обе смены')
    ItemIndex = 2
    Font.Name = 'Times New Roman'
    Font.Height = -16
    OnChange = ListChange
  end
  object Picker: TDateTimePicker
    Kind = dtkTime
    DateTime = 46366.75
  end
  object EditPassword: TEdit
    PasswordChar = '$'
    Text = 'secret'
    Enabled = False
  end
  object Pages: TPageControl
    Left = 0
    Top = 40
    Width = 400
    Height = 200
    object TabSheet1: TTabSheet
      Caption = 'Общие'
      OnShow = PageShow
      object Box: TGroupBox
        Caption = 'Начало смены'
        object Check: TCheckBox
          Caption = 'Запоминать пароль'
          Checked = True
        end
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Константы'
      OnShow = PageShow
    end
  end
  object PopupMenu1: TPopupMenu
    object CmdShowSatellite: TMenuItem
      Caption = 'Показать цифровые значения'
      OnClick = CmdShowClick
    end
  end
end
)";

} // namespace

class TstStdControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutPlacesStandardControls() {
        TFormStd form;
        const TLayout layout = LoadLayoutText(&form, QString::fromUtf8(kLayout), "std.layout");
        auto* combo = layout.Get<TComboBox>("ComboBox1");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QString("Обе смены"));
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->font().family(), QString("Times New Roman"));
        QCOMPARE(combo->font().pixelSize(), 16);
        auto* picker = layout.Get<TDateTimePicker>("Picker");
        QCOMPARE(picker->displayFormat(), QString("HH:mm:ss"));
        // Both sides are rounded to whole seconds so the fractional day survives the round trip
        // without an exact floating-point comparison.
        QCOMPARE(qRound64(picker->GetDateTime() * 86400), qRound64(46366.75 * 86400));
        // Time() keeps only the fraction of the day, so 0.75 must come back as 18 × 3600 seconds.
        QCOMPARE(qRound64(picker->Time() * 86400), qint64(18 * 3600));
        auto* edit = layout.Get<TEdit>("EditPassword");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QVERIFY(!edit->isEnabled());
        auto* pages = layout.Get<TPageControl>("Pages");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(1), QString("Константы"));
        QVERIFY(layout.Get<TCheckBox>("Check")->isChecked());
        QCOMPARE(layout.Get<TCheckBox>("Check")->parentWidget(), layout.Get<TGroupBox>("Box"));
        auto* menu = layout.Get<TPopupMenu>("PopupMenu1");
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QString("Показать цифровые значения"));
        // The popup menu opens when asked for, not with its window.
        QVERIFY(!menu->isVisible());
        form.show();
        // No active popup widget means showing the form did not open the menu as a popup either.
        QVERIFY(!menu->isVisible() && !QApplication::activePopupWidget());
    }

    void eventsBindToTheWindowsHandlers() {
        TFormStd form;
        const TLayout layout = LoadLayoutText(&form, QString::fromUtf8(kLayout), "std.layout");
        form.calls.clear(); // placing the controls raises nothing
        layout.Get<TButton>("ButReload")->click();
        layout.Get<TComboBox>("ComboBox1")->setCurrentIndex(0);
        // Moving to page index 1 shows TabSheet2, whose OnShow line calls PageShow with TabSheet2
        // as the sender.
        layout.Get<TPageControl>("Pages")->setCurrentIndex(1);
        layout.Get<TMenuItem>("CmdShowSatellite")->trigger();
        QCOMPARE(form.calls, QStringList({"reload:ButReload", "change:ComboBox1", "show:TabSheet2",
                                          "cmd:CmdShowSatellite"}));
        // Enter anywhere in the window clicks its default button.
        form.calls.clear();
        QTest::keyClick(layout.Get<TEdit>("EditPassword"), Qt::Key_Return);
        // One Enter in the edit and one on the form itself: each clicks the default button once,
        // hence two reload entries.
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(form.calls, QStringList({"reload:ButReload", "reload:ButReload"}));
        // Still when the window has become a child of a frame.
        QWidget frame;
        form.setParent(&frame);
        form.calls.clear();
        // The keypad Enter key must work like Return here.
        QTest::keyClick(layout.Get<TEdit>("EditPassword"), Qt::Key_Enter);
        QCOMPARE(form.calls, QStringList({"reload:ButReload"}));
        // The frame is declared after the form, so it is destroyed first and would delete its
        // children; the stack-owned form is detached before that happens.
        form.setParent(nullptr);
    }

    void badEventLinesNameTheirLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("no handler") << "OnClick = NoSuchHandler" << "no handler NoSuchHandler";
        QTest::newRow("no event") << "OnWobble = ButReloadClick" << "has no event OnWobble";
    }
    void badEventLinesNameTheirLine() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        TFormStd form;
        const QString text = "object FormStd: TFormStd\n  object B: TButton\n    " + line + "\n  end\nend\n";
        try {
            LoadLayoutText(&form, text, "bad.layout");
            // Reached only if loading threw nothing.
            QFAIL("loaded");
        } catch (const ELayoutError& e) {
            QCOMPARE(e.Line(), 3);
            QVERIFY2(e.Message().contains(message), qPrintable(e.Text()));
        }
        QVERIFY(form.findChildren<TButton*>().isEmpty()); // nothing half-built left
    }

    void modalResultClosesTheDialog() {
        TDialogStd dialog;
        const TLayout layout = LoadLayoutText(
            &dialog, "object D: TDialogStd\n  object Ok: TButton\n    ModalResult = 1\n  end\nend\n", "d.layout");
        // A zero-delay timer runs the click inside exec's event loop, after the dialog is shown
        // modally.
        QTimer::singleShot(0, layout.Get<TButton>("Ok"), &TButton::click);
        // ModalResult = 1 on the clicked button makes exec return 1.
        QCOMPARE(dialog.exec(), 1);
    }
};

ORDAL_TEST_MAIN(TstStdControls)
#include "tst_stdcontrols.moc"
