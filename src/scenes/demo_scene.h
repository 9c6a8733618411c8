#pragma once
// A small scene that shows the engine at work without any game rules: a camera-bound canvas, a row
// of hexagons in the board's styles, one gliding back and forth, one fading in and out, a label, and
// a routine that writes "Demo: tick N" to the log every second. It runs in both front ends, and the
// headless command runs it to check the engine end to end.

namespace hexfill::scenes {

void BuildDemoScene();

}  // namespace hexfill::scenes
