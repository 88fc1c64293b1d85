// The operator workstation of the heavy-medium coal preparation section.

#include "AlarmSound.h"
#include "Application.h"
#include "Platform.h"
#include "Forms.h"
#include "Main.h"
#include "Mnemo.h"
#include "Outfield.h"
#include "Startup.h"

#include <fontconfig/fontconfig.h>

#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

namespace {

// For the start-up benchmark (bench/run_start.sh), with ORDAL_REPORT_FIRST_FRAME
// set: the scheme comes forward as soon as the program is up, and once it has
// painted a frame showing the newest record read from the server, the program
// prints "first frame WxH" (the size of the window painted) and ends at once,
// saving nothing.
class FirstFrameReport : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ && FormMain && FormMain->LastDataActive() &&
            FormMnemo->OutField_PLS->GetOutValue() == FormMain->LastData().PLS) {
            done_ = true;
            size_ = FormMain->size();
            // After this paint, once the frame has gone to the screen: the
            // paint and its flush to the display run in one go, and this
            // event comes next, before the work already waiting (the windows
            // made after the first frame).
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        std::printf("first frame %dx%d\n", size_.width(), size_.height());
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    bool done_ = false;
    QSize size_;
};

void ReportFirstFrame(TFormMain* main) {
    if (qEnvironmentVariableIsEmpty("ORDAL_REPORT_FIRST_FRAME") || !FormMnemo)
        return;
    FormMnemo->OutField_PLS->installEventFilter(new FirstFrameReport(FormMnemo));
    // Forward before the first frame, as the operator's F2 would bring it.
    main->ActionMnemo->trigger();
}

} // namespace

int main(int argc, char** argv) {
    if (const auto rc = HandleCommandLine(argc, argv))
        return *rc;
    // Fontconfig reads its configuration and font caches at the first use of
    // a font, several milliseconds of every start: it does so on a thread of
    // its own while the application connects to the display. (Its start is
    // safe against a second one from another thread; at worst both do it.)
    std::jthread fontconfig([] { FcInit(); });
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ordal"));
    InitApplication(app);
    fontconfig.join();
    // The alarm tone through the desktop's sound output, made when it is first
    // wanted (the first alarm) and gone before the application.
    std::shared_ptr<TAlarmSound> sound;
    SetAlarmTonePlayer([&sound](bool on) {
        if (!sound && !on)
            return;
        if (!sound)
            sound = MakeDesktopAlarmSound();
        sound->SetTone(on);
    });
    struct ToneOff {
        ~ToneOff() { SetAlarmTonePlayer(nullptr); }
    } toneOff;
    try {
        auto* main = new TFormMain();
        // The first look goes behind the connect, so that the first frame
        // shows the plant's values.
        main->StatePoll->FirstLook();
        CreateFormsForFirstFrame(main);
        // Without a window manager (a kiosk session) nobody maximises for us.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            main->setGeometry(screen->availableGeometry());
        main->showMaximized();
        ReportFirstFrame(main);
        const int rc = app.exec();
        delete main;
        DestroyForms();
        return rc;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("ordal"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("ordal"), QStringLiteral("Неизвестная ошибка."));
    }
    return 1;
}
