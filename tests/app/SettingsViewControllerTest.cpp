/*
 * Checks that the settings screen shows the bundle version and the fixture's default service
 * address, and that pressing Return in the address field stores only well-formed http or https
 * addresses. For each case the test sets the text and clicks Return. It then compares the stored
 * base address, the number of serviceAddressChanged signals and the status text against the table.
 * A refused text leaves the earlier stored address in place.
 */
#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/SettingsViewController.h"
#include "app/VersionOffer.h"

namespace zv::app {
namespace {

using SettingsViewControllerTest = testing::ShellFixture;

TEST_F(SettingsViewControllerTest, SavesOnlyServiceAddressesAndTellsTheShell) {
    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();
    auto* settings = qobject_cast<SettingsViewController*>(delegate.setttingsNavVC()->topViewController());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->versionText().toStdString(), VersionOffer::CFBundleVersion());
    EXPECT_EQ(settings->serviceAddressField()->text(), "http://127.0.0.1:9");
    int changes = 0;
    QObject::connect(settings, &SettingsViewController::serviceAddressChanged, [&] { ++changes; });

    // The third case shows that a saved address loses its surrounding spaces and trailing slash.
    // Refused cases keep whatever was stored before, starting from the fixture's address.
    struct Case {
        const char* typed;
        bool saved;
        const char* stored;
    } cases[] = {
        {"not an address", false, "http://127.0.0.1:9"},
        {"ftp://example.org", false, "http://127.0.0.1:9"},
        {"  http://zelvan.example:8080/  ", true, "http://zelvan.example:8080"},
        {"https://[::1]:8443", true, "https://[::1]:8443"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Counting from a snapshot isolates the signals of this one Return press: a saved case
        // adds exactly one and a refused case adds none.
        const int before = changes;
        settings->serviceAddressField()->setText(c.typed);
        QTest::keyClick(settings->serviceAddressField(), Qt::Key_Return);
        EXPECT_EQ(webclient::ServiceAddress::baseAddress(), c.stored);
        EXPECT_EQ(changes - before, c.saved ? 1 : 0);
        EXPECT_EQ(settings->statusText(), AppResources::text(c.saved ? "SETTING_SERVICE_ADDRESS_SAVED"
                                                                     : "SETTING_SERVICE_ADDRESS_INVALID"));
    }
    // The last case is saved and needed no trimming, so the field still shows exactly what was
    // typed.
    EXPECT_EQ(settings->serviceAddressField()->text(), "https://[::1]:8443");
}

}  // namespace
}  // namespace zv::app
