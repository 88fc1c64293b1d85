#include "Forms.h"

#include "About.h"
#include "Application.h"
#include "Baseview.h"
#include "Config.h"
#include "Editgraph.h"
#include "Editors.h"
#include "GraphDSUS.h"
#include "GraphHardParams.h"
#include "GraphPoint.h"
#include "GraphSuspLevel.h"
#include "Inputnewset.h"
#include "Logview.h"
#include "Main.h"
#include "MainMenu.h"
#include "Mnemo.h"
#include "Webprint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

QDialog* FormAbout = nullptr;

namespace {

// One window of the table: how to make it, whether it is made, and how to
// forget it.
struct FormEntry {
    std::function<void()> create;
    std::function<bool()> made;
    std::function<void()> forget;
    bool firstFrame = false;
};

enum class Kind { Child, Other };
// The windows the first frame needs: the main menu, in front at start, and
// the scheme, one key away from it. The others are made after that frame.
enum class When { FirstFrame, Later };

template <class T, class Make> FormEntry Form(T*& global, Kind kind, Make make, When when = When::Later) {
    return {[&global, kind, make] {
                global = make();
                if (kind == Kind::Child)
                    FormMain->AddChild(global);
            },
            [&global] { return global != nullptr; }, [&global] { global = nullptr; }, when == When::FirstFrame};
}

// The start order. The main window exists before any of them.
const std::vector<FormEntry>& Forms() {
    static const std::vector<FormEntry> forms{
        Form(FormAbout, Kind::Other, [] { return new TFormAbout(FormMain); }),
        Form(FormLogView, Kind::Child, [] { return new TFormLogView(FormMain->AppContext()); }),
        Form(FormArrowEdit, Kind::Other, [] { return CreateArrowEditor(FormMain); }),
        Form(FormEditBarrel, Kind::Other, [] { return CreateBarrelEditor(FormMain); }),
        Form(FormConfig, Kind::Other, [] { return new TFormConfig(FormMain->AppContext(), FormMain); }),
        Form(FormBaseView, Kind::Child, [] { return new TFormBaseView(FormMain->AppContext()); }),
        Form(FormEditGraph, Kind::Other, [] { return new TFormEditGraph(FormMain); }),
        Form(FormGraphSuspLevel, Kind::Child, [] { return new TFormGraphSuspLevel(FormMain->AppContext()); }),
        Form(FormSuspLevelPoint, Kind::Other, [] { return new TFormSuspLevelPoint(FormMain->AppContext(), FormMain); }),
        Form(FormHardParamsPoint, Kind::Other, [] { return new TFormHardParamsPoint(FormMain->AppContext(), FormMain); }),
        Form(FormInputNewSet, Kind::Other, [] { return new TFormInputNewSet(FormMain); }),
        Form(FormMainMenu, Kind::Child, [] { return new TFormMainMenu; }, When::FirstFrame),
        Form(FormMnemo, Kind::Child, [] { return new TFormMnemo(FormMain->AppContext()); }, When::FirstFrame),
        Form(FormOutFieldEdit, Kind::Other, [] { return CreateOutFieldEditor(FormMain); }),
        Form(FormEditPoligon, Kind::Other, [] { return CreatePoligonEditor(FormMain); }),
        Form(FormEditPump, Kind::Other, [] { return CreatePumpEditor(FormMain); }),
        Form(FormWebPrint, Kind::Other, [] { return new TFormWebPrint(FormMain); }),
        Form(FormGraphHardParams, Kind::Child, [] { return new TFormGraphHardParams(FormMain->AppContext()); }),
        Form(FormGraphDSUS, Kind::Child, [] { return new TFormGraphDSUS(FormMain->AppContext()); }),
    };
    return forms;
}

// A window being made: its constructor may show a message box, whose event
// loop must not start the same window again.
bool creating = false;

void Create(const FormEntry& f) {
    if (f.made() || creating)
        return;
    creating = true;
    struct Done {
        ~Done() { creating = false; }
    } done;
    f.create();
}

// Makes the windows left for after the first frame, one per turn of the event
// loop, in the start order, so that the first frame, the poll's answers and
// the operator's keys go between them. A window that cannot be made is
// reported and the others are made all the same.
class LaterForms : public QObject {
public:
    explicit LaterForms(QWidget* frame) : QObject(frame), frame_(frame) {
        qApp->installEventFilter(this);
        frame->winId();
        frame->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Expose:
            // The first frame is on the screen once its exposure is handled.
            if (!started_ && frame_ && watched == frame_->windowHandle() && frame_->windowHandle()->isExposed()) {
                started_ = true;
                QTimer::singleShot(0, this, [this] { Next(); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            // The operator's first key or click finds every window made: what
            // it starts may reach any of them.
            if (!creating)
                Finish();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Makes the next window still to be made; false when none is left.
    bool MakeOne() {
        const std::vector<FormEntry>& forms = Forms();
        while (next_ < forms.size()) {
            const FormEntry& f = forms[next_++];
            if (f.made())
                continue;
            try {
                Create(f);
            } catch (...) {
                ReportCurrentException();
            }
            return true;
        }
        return false;
    }
    void Next() {
        if (done_)
            return;
        if (MakeOne())
            QTimer::singleShot(0, this, [this] { Next(); });
        else
            Done();
    }
    void Finish() {
        if (done_)
            return;
        while (MakeOne()) {
        }
        Done();
    }
    void Done() {
        done_ = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> frame_;
    size_t next_ = 0;
    bool started_ = false, done_ = false;
};

} // namespace

void CreateForms() {
    for (const FormEntry& f : Forms())
        Create(f);
}

void CreateFormsForFirstFrame(QWidget* frame) {
    for (const FormEntry& f : Forms())
        if (f.firstFrame)
            Create(f);
    new LaterForms(frame);
}

void DestroyForms() {
    for (const FormEntry& f : Forms())
        f.forget();
}
