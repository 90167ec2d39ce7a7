// The my-country window drawn on the real device (offscreen) from the game's own interface data, against its stored picture.
#include <gtest/gtest.h>

#include "../../../gui/InterfaceOnDevice.h"
#include "CountrySupport.h"
#include "StrategicLevel/gui/country/SLMyCountryCitiesTable.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

// Builds the country world over the device fixture, draws one frame of the sorted window, and
// probes a few pixels before comparing the whole frame with the stored picture.
constexpr uint32_t kCountryWidth = 800, kCountryHeight = 600;

class MyCountryPicture : public InterfaceOnDevice {
protected:
    MyCountryPicture() : InterfaceOnDevice(kCountryWidth, kCountryHeight, true) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        // Without a device nothing is built here; TearDown still runs, and its resets do nothing
        // on empty pointers.
        if (!hasDevice() || HasFatalFailure()) return;
        country = std::make_unique<slcountry::CountryWorld>();
        SLMyCountryFace::install(&face);
    }
    void TearDown() override
    {
        // The window goes first, while the face and the country behind it still exist.
        window.reset();
        SLMyCountryFace::install(nullptr);
        country.reset();
        InterfaceOnDevice::TearDown();
    }

    std::unique_ptr<slcountry::CountryWorld> country;
    SLNullMyCountryFace face;
    std::unique_ptr<SLMyCountryGUI> window;
};

}  // namespace

TEST_F(MyCountryPicture, TheCitiesTabSortedByArmyMatchesItsStoredPicture)
{
    window = std::make_unique<SLMyCountryGUI>();
    window->show();
    ASSERT_TRUE(window->isOpen());
    // Sort once only: each call on the same column flips the direction.
    window->getCitiesTable()->onSortColumn("sl_my_country_cities_army_title");

    std::vector<uint8_t> got;
    drawFrame(got, "my_country.png");
    ASSERT_FALSE(HasFatalFailure());
    // Whatever the stored file says: the window's panel in the middle and the first row's ground under it.
    const auto at = [&](uint32_t x, uint32_t y) {
        // Rows are packed at four bytes a pixel; the fourth byte is dropped, so opaque black reads
        // as 0.
        const uint8_t* p = &got[(size_t(y) * kCountryWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // Gives left 10 and top 50, so the row check compares pixel (726, 206) with (726, 136).
    const uint32_t left = kCountryWidth / 2 - 390, top = kCountryHeight / 2 - 250;
    EXPECT_NE(at(left + 20, top + 20), 0u) << "no window; see my_country.png in the test's folder";
    EXPECT_NE(at(left + 16 + 700, top + 66 + 40 + 50), at(left + 16 + 700, top + 66 + 20)) << "no row under the headers";
    testsupport::expectMatchesStoredPicture(got, kCountryWidth, kCountryHeight, "StrategicLevel/gui", "my_country.png", 100, "my_country.png");
}
