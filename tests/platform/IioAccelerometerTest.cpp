/*
 * Tests the IIO accelerometer reader against sysfs-style directory trees: a checked-in fixture and
 * temporary trees built per test. Construction picks a device and its scales or throws
 * std::runtime_error. next() reads the raw axis files again on each call and returns an
 * acceleration in g. After a read fails, next() stays empty while failure() holds the reason.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/IioAccelerometer.h"
#include "platform/Sampling.h"

using namespace zv::platform;
namespace fs = std::filesystem;

namespace {

// A throw-away sysfs tree for cases the checked-in fixture cannot show.
class FakeSysfs : public ::testing::Test {
protected:
    // Names the tree after the test and the process id so parallel runs do not share it, and
    // clears anything a crashed earlier run left behind.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(::testing::TempDir()) /
                ("iio-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes one attribute file after creating the device directory; the trailing newline matches
    // how sysfs values end.
    void write(const std::string& device, const std::string& attribute, const std::string& value) {
        fs::create_directories(root_ / device);
        std::ofstream(root_ / device / attribute) << value << '\n';
    }
    void addAccelerometer(const std::string& device, int x, int y, int z) {
        write(device, "in_accel_x_raw", std::to_string(x));
        write(device, "in_accel_y_raw", std::to_string(y));
        write(device, "in_accel_z_raw", std::to_string(z));
    }

    fs::path root_;
};

// Returns the constructor's error text, or a marker that no expected message equals when
// construction succeeds.
std::string constructionError(const fs::path& root) {
    try {
        IioAccelerometer accelerometer(root);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(constructed)";
}

}  // namespace

TEST(IioAccelerometer, ReadsTheAccelerometerOfTheFixtureTreeInG) {
    const fs::path root = fs::path(ZV_FIXTURE_DIR) / "iio";
    IioAccelerometer accelerometer(root);
    EXPECT_EQ(accelerometer.device(), root / "iio:device1");  // device0 is a light sensor
    const auto a = accelerometer.next();
    ASSERT_TRUE(a);
    // Raw counts times the scale give m/s², and dividing by standard gravity gives g.
    EXPECT_NEAR(a->x, -52 * 0.009576806 / kStandardGravity, 1e-12);
    EXPECT_NEAR(a->y, 105 * 0.009576806 / kStandardGravity, 1e-12);
    EXPECT_NEAR(a->z, 1.0, 1e-6);
    EXPECT_FALSE(accelerometer.failure());
}

TEST_F(FakeSysfs, PrefersPerAxisScaleAndAppliesOffsetOnTheLowestNumberedDevice) {
    // device10 sorts before device2 as text, so choosing device2 shows that the number is
    // compared, not the name.
    addAccelerometer("iio:device10", 1, 1, 1);
    write("iio:device10", "in_accel_scale", "1.0");
    addAccelerometer("iio:device2", 100, 200, 300);
    write("iio:device2", "in_accel_scale", "0.05");
    write("iio:device2", "in_accel_y_scale", "0.1");
    write("iio:device2", "in_accel_z_offset", "-100");

    IioAccelerometer accelerometer(root_);
    EXPECT_EQ(accelerometer.device(), root_ / "iio:device2");
    const auto a = accelerometer.next();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->x, 100 * 0.05 / kStandardGravity, 1e-12);
    EXPECT_NEAR(a->y, 200 * 0.1 / kStandardGravity, 1e-12);
    // The offset is added to the raw count before scaling: (300 - 100) * 0.05 m/s². z has no scale
    // of its own, so it falls back to the shared one.
    EXPECT_NEAR(a->z, (300 - 100) * 0.05 / kStandardGravity, 1e-12);

    // Values are read afresh on every tick.
    addAccelerometer("iio:device2", -100, 0, 100);
    const auto b = accelerometer.next();
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->x, -100 * 0.05 / kStandardGravity, 1e-12);
    EXPECT_NEAR(b->z, 0.0, 1e-12);
}

TEST_F(FakeSysfs, NoUsableDeviceIsAClearError) {
    const std::string expected = "no IIO accelerometer under " + root_.string();
    EXPECT_EQ(constructionError(root_), expected);  // empty tree

    // A device with all three axes but no scale, and one with a scale but only one axis, are both
    // passed over and give the same error as an empty tree.
    addAccelerometer("iio:device0", 0, 0, 256);  // raw values but no scale
    write("iio:device1", "in_accel_x_raw", "0");  // an axis short
    write("iio:device1", "in_accel_scale", "0.1");
    EXPECT_EQ(constructionError(root_), expected);

    EXPECT_EQ(constructionError(root_ / "absent"), "no IIO accelerometer under " + (root_ / "absent").string());
}

TEST_F(FakeSysfs, UnreadableScaleIsAClearError) {
    addAccelerometer("iio:device0", 0, 0, 256);
    write("iio:device0", "in_accel_scale", "fast");
    EXPECT_THAT(constructionError(root_), ::testing::HasSubstr("in_accel_scale does not hold a number ('fast')"));
    write("iio:device0", "in_accel_scale", "0");
    // Zero parses as a number but is refused as a scale.
    EXPECT_THAT(constructionError(root_), ::testing::HasSubstr("in_accel_scale is not a positive scale"));
}

TEST_F(FakeSysfs, AReadFailureEndsTheSourceForGoodAndSaysWhy) {
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& device);
        const char* reason;
    };
    const Case cases[] = {
        {"file gone", [](const fs::path& d) { fs::remove(d / "in_accel_y_raw"); },
         "in_accel_y_raw: No such file or directory"},
        {"garbage", [](const fs::path& d) { std::ofstream(d / "in_accel_z_raw") << "busy\n"; },
         "in_accel_z_raw does not hold a number ('busy')"},
        {"empty", [](const fs::path& d) { std::ofstream(d / "in_accel_x_raw").flush(); },
         "in_accel_x_raw does not hold a number ('')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the files because the previous case broke them; root_ lives for the
        // whole test.
        addAccelerometer("iio:device0", 0, 0, 256);
        write("iio:device0", "in_accel_scale", "0.0383");
        IioAccelerometer accelerometer(root_);
        ASSERT_TRUE(accelerometer.next());

        c.breakIt(root_ / "iio:device0");
        EXPECT_FALSE(accelerometer.next());
        ASSERT_TRUE(accelerometer.failure());
        EXPECT_THAT(*accelerometer.failure(), ::testing::HasSubstr(c.reason));

        addAccelerometer("iio:device0", 0, 0, 256);  // the device comes back
        // Restoring the files does not revive the source: a read failure is final.
        EXPECT_FALSE(accelerometer.next());
    }
}
