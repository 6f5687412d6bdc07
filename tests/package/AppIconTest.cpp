// SPDX-License-Identifier: GPL-3.0-or-later
// The window icon is compiled in, in the sizes the desktop asks for.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include "res/AppIcon.h"

namespace sorvel::gui {
namespace {

TEST(AppIconTest, EverySizeIsThereAndDrawn)
{
    const QIcon icon = ApplicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        // Transparent corners, an opaque body: the rendering really happened.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
    }
}

} // namespace
} // namespace sorvel::gui
