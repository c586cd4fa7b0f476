// base/quellon.html: the page the game opens in the browser when it exits.
#include <cstdio>

#include "assets.h"
#include "common/image_write.h"

namespace art {

namespace {

// A raw string, so the quotes inside need no escapes; it ends only at a closing parenthesis
// followed by html and a quote, a sequence the page text must not contain. The doctype follows the
// opening parenthesis directly, so no blank line precedes it in the output. The style sheet is
// inline and the page refers to no other file. The amber, sodium, cyan, steel and dark blue
// colours repeat values of the pal constants in paint.h by hand, so a palette change has to be
// made here as well. The same goes for the controls and career rules, which are plain text.
const char* const kPage = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Quellon - night street racing</title>
<style>
  body { margin: 0; background: #05070f; color: #d8e4f4; font: 16px/1.5 "DejaVu Sans", sans-serif; }
  header { padding: 48px 24px 24px; text-align: center;
           background: linear-gradient(#05070f, #14285a 70%, #3a2016); border-bottom: 2px solid #19e6ff; }
  h1 { margin: 0; font-size: 64px; font-style: italic; letter-spacing: 6px; color: #ffb43c;
       text-shadow: 0 0 18px #ff8a1e; }
  header p { margin: 4px 0 0; letter-spacing: 8px; color: #19e6ff; }
  main { max-width: 760px; margin: 0 auto; padding: 24px; }
  h2 { color: #ff8a1e; border-bottom: 1px solid #4a5a78; padding-bottom: 4px; }
  table { border-collapse: collapse; width: 100%; }
  td { padding: 6px 10px; border-bottom: 1px solid #14285a; }
  td:first-child { width: 34%; color: #19e6ff; font-weight: bold; white-space: nowrap; }
  footer { text-align: center; color: #4a5a78; padding: 24px; }
</style>
</head>
<body>
<header>
  <h1>QUELLON</h1>
  <p>NIGHT STREET RACING</p>
</header>
<main>
  <p>Thanks for racing through the streets of Quellon. Four cars, one city, and the night is long.</p>

  <h2>How to play</h2>
  <table>
    <tr><td>Up arrow</td><td>Throttle. The gearbox changes up and down by itself.</td></tr>
    <tr><td>Down arrow</td><td>Brake. Stop, let go and press it again to reverse.</td></tr>
    <tr><td>Left / Right arrows</td><td>Steer.</td></tr>
    <tr><td>Space</td><td>Nitro, while the reserve lasts. Drifting through bends refills it.</td></tr>
    <tr><td>C</td><td>Switch between the two chase cameras.</td></tr>
    <tr><td>F</td><td>Show or hide the frame rate.</td></tr>
    <tr><td>Escape</td><td>Pause the race: continue, restart or leave it.</td></tr>
  </table>
  <p>Follow the red checkpoint marker from waypoint to waypoint. The arrow at the top of the screen shows
     the next bend: green for a gentle one, red and pulsing for a sharp one.</p>

  <h2>Career</h2>
  <p>You start with one car and 250 in the bank. Every race pays according to your place, and the first
     finish on the podium unlocks the next race and adds to your score, which unlocks new cars. Spend your
     winnings in the garage on tuning packages: each one makes your car stronger, but your rivals keep up.</p>

  <h2>Quick race</h2>
  <p>A random car on a random street of the city, straight from the main menu.</p>
</main>
<footer>Quellon</footer>
</body>
</html>
)html";

}  // namespace

// The copy into a string supplies the byte count. The file gets exactly the page text without the
// terminating zero, and the result of the write goes back to the caller.
bool writeStaticPage(const std::string& base) {
    const std::string path = base + "/quellon.html";
    const std::string page = kPage;
    return gen::writeFile(path, page.data(), page.size());
}

}  // namespace art
