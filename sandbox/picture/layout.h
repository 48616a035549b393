#pragma once
// Where the parts of one run's picture lie on its canvas: the camera view on the left, the map
// panel on the right with the top view above the side view, a title strip over both.

namespace sandbox {

inline constexpr int kCameraWidth = 640;
inline constexpr int kPanelWidth = 480;
inline constexpr int kPictureWidth = kCameraWidth + kPanelWidth;
inline constexpr int kPictureHeight = 480;
inline constexpr int kTopViewHeight = 340;  // the side view takes the panel's rows below it
inline constexpr float kTitleHeight = 20.0f;
inline constexpr float kLabelSize = 12.0f;  // pixel height of every label's text

}  // namespace sandbox
