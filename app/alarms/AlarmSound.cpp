/*
 * Loads the tone module at modulePath (empty: ordal-sound.so in the program's directory) and
 * builds the alarm sound through its exported maker. If that fails, a warning is logged and a
 * silent sound is returned, so the caller always gets an object.
 */
#include "AlarmSound.h"

#include "Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

// Ignores every SetTone call, so alarms go on without a tone.
class SilentSound : public TAlarmSound {
public:
    void SetTone(bool) override {}
};

} // namespace

std::unique_ptr<TAlarmSound> MakeDesktopAlarmSound(const QString& modulePath) {
    const QString path = modulePath.isEmpty()
                             ? QCoreApplication::applicationDirPath() + QStringLiteral("/ordal-sound.so")
                             : modulePath;
    // The module stays loaded after the QLibrary is gone (nothing unloads it).
    QLibrary module(path);
    using Make = TAlarmSound* (*)();
    // resolve loads the library first; null means the load or the symbol failed, and errorString
    // tells which.
    if (const auto make = reinterpret_cast<Make>(module.resolve("ordal_make_alarm_sound")))
        return std::unique_ptr<TAlarmSound>(make());
    qCWarning(lcOrdal).noquote() << QStringLiteral("the alarm tone's module %1 cannot be loaded (%2): "
                                                   "alarms are annunciated without a tone")
                                        .arg(path, module.errorString());
    return std::make_unique<SilentSound>();
}
