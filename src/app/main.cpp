/*
 * Starts the application and hands control to the Qt event loop. It reads the command line before
 * any display exists, settles the data directory and the service address, and locks the data
 * directory. It then picks an accelerometer source and builds the run loop, XML setup, termination
 * signals, delegate and alert presenter in that order. Bad options, an unusable data directory or
 * a broken recording end the process with status 2, and a second instance ends it with status 1. A
 * missing sensor is not fatal: the app still launches and shows an alert once its window exists.
 */
#include <curl/curl.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/AppResources.h"
#include "app/QtAlertPresenter.h"
#include "app/QtRunLoop.h"
#include "app/TerminationSignals.h"
#include "app/Zelvan_FitnessAppDelegate.h"
#include "motion/Accelerometer.h"
#include "platform/AccelerometerDevice.h"
#include "platform/AccelerometerFeed.h"
#include "platform/IioAccelerometer.h"
#include "platform/Paths.h"
#include "platform/SyntheticGait.h"
#include "platform/TraceFile.h"
#include "platform/TraceSource.h"
#include "webclient/ServiceAddress.h"
#include "webclient/XmlInit.h"

namespace {

// The accelerometer the options ask for: a recording, a simulated walk, else the
// machine's own sensor; nothing when there is none.
std::unique_ptr<zv::platform::AccelerometerSource> motionSource(const QCommandLineParser& options, QString* error) {
    // The first matching option wins: a recording, then a simulated walk, and the device only when
    // neither is given.
    try {
        if (options.isSet("trace")) {
            return std::make_unique<zv::platform::TraceSource>(
                zv::platform::TraceFile::load(options.value("trace").toStdString()));
        }
        if (options.isSet("simulate-walk")) {
            return std::make_unique<zv::platform::SyntheticGait>(zv::platform::SyntheticGait::Options{});
        }
        return std::make_unique<zv::platform::IioAccelerometer>();
    } catch (const std::exception& e) {
        // Only a failing recording counts as an error. Any other failure just yields no source,
        // which main treats as running without a sensor.
        if (options.isSet("trace")) *error = QString::fromUtf8(e.what());
        return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Set up once for the whole process before anything else can start a transfer.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QCommandLineParser options;
    options.setApplicationDescription("Zelvan Fitness: counts your steps and shares them with the Zelvan service.");
    options.addOption({{"h", "help"}, "Show these options."});
    options.addOption({"data", "Keep the store and settings in <dir>.", "dir"});
    options.addOption({"service", "Use the Zelvan service at <url> and remember it.", "url"});
    options.addOption({"trace", "Replay the accelerometer recording <file> in real time.", "file"});
    options.addOption({"simulate-walk", "Count a simulated walk instead of the motion sensor."});
    // Read before the application object exists, so --help and mistakes are answered
    // without a display.
    QStringList arguments;
    // The raw argv is converted with the local 8-bit encoding, because the application object that
    // would normally supply the arguments does not exist yet.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!options.parse(arguments)) {
        std::fprintf(stderr, "zelvan-fitness: %s\n", qPrintable(options.errorText()));
        // Status 2 marks a usage error here and on every other bad-option path below.
        return 2;
    }
    if (options.isSet("help")) {
        std::printf("%s", qPrintable(options.helpText().replace("<executable_name>", "zelvan-fitness")));
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("zelvan-fitness");
    QApplication::setApplicationVersion(ZV_APP_VERSION);
    // The launcher entry zelvan-fitness.desktop: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName("zelvan-fitness");

    if (options.isSet("data")) {
        // A relative path is resolved against the current directory before it is created and
        // remembered.
        const QString directory = QDir(options.value("data")).absolutePath();
        if (!zv::platform::Paths::createDirectories(directory.toStdString())) {
            std::fprintf(stderr, "zelvan-fitness: cannot use %s as the data directory\n", qPrintable(directory));
            return 2;
        }
        zv::platform::Paths::setDocumentsDirectory(directory.toStdString());
    }
    // The address is checked and kept before the documents directory is queried, so a bad
    // --service fails before any lock is taken.
    if (options.isSet("service") && !zv::webclient::ServiceAddress::setBaseAddress(options.value("service").toStdString())) {
        std::fprintf(stderr, "zelvan-fitness: %s is not an http or https address\n", qPrintable(options.value("service")));
        return 2;
    }
    const auto documents = zv::platform::Paths::documentsDirectory();
    // Without --data the directory comes from the platform default, which may be absent; nothing
    // can be stored without it.
    if (!documents) {
        std::fprintf(stderr, "zelvan-fitness: no data directory; give one with --data\n");
        return 2;
    }
    // Two instances on one data directory would count the same steps twice.
    QLockFile lock(QString::fromStdString(*documents) + "/zelvan-fitness.lock");
    // A stale-lock time of 0 stops an old lock file from being treated as stale because of its
    // age.
    lock.setStaleLockTime(0);
    if (!lock.tryLock()) {
        std::fprintf(stderr, "zelvan-fitness: %s\n", qPrintable(zv::app::AppResources::text("SECOND_INSTANCE")));
        return 1;
    }

    QString traceError;
    // The source is chosen before the run loop and the delegate exist, so a broken recording exits
    // without opening a window.
    std::unique_ptr<zv::platform::AccelerometerSource> source = motionSource(options, &traceError);
    if (!traceError.isEmpty()) {
        std::fprintf(stderr, "zelvan-fitness: %s\n", qPrintable(traceError));
        return 2;
    }

    // These locals are destroyed in reverse order of declaration: the feed goes first, then the
    // alert scope, the presenter, the delegate, the signals, the main-loop scope and the loop
    // itself.
    zv::app::QtRunLoop loop;
    zv::platform::ScopedMainRunLoop mainLoop(loop);
    zv::webclient::ensureXmlInitialized();
    zv::app::TerminationSignals terminationSignals;

    zv::app::Zelvan_FitnessAppDelegate delegate;
    zv::app::QtAlertPresenter alerts;
    zv::platform::ScopedAlertPresenter alertScope(alerts);
    // Called for its effect of creating the shared instance, so it exists before the feed starts
    // and the delegate launches.
    zv::motion::Accelerometer::sharedInstance();
    std::unique_ptr<zv::platform::AccelerometerFeed> feed;
    if (source) {
        feed = std::make_unique<zv::platform::AccelerometerFeed>(zv::platform::AccelerometerDevice::sharedAccelerometer(),
                                                                 *source);
        // Samples already flow before launch, so counting does not wait for the first screen.
        feed->start();
    }
    delegate.applicationDidFinishLaunchingWithOptions();
    // The presenter only gets a window after launch, because the delegate makes the window then;
    // the no-sensor alert below needs it.
    alerts.setWindow(delegate.window());
    if (!source) {
        // The message goes to stderr as well as to the alert, so it is seen even when no one
        // watches the window.
        std::fprintf(stderr, "zelvan-fitness: %s\n", qPrintable(zv::app::AppResources::text("NO_ACCELEROMETER")));
        alerts.showAlert({"", zv::app::AppResources::text("NO_ACCELEROMETER").toStdString(),
                          {zv::app::AppResources::text("OK").toStdString()}});
    }
    // The event loop's exit code becomes the process status.
    return QApplication::exec();
}
