/*
 * Renders the generated models with the software renderer and saves the views as PNG sheets. Each
 * view gets its own PreviewRenderer, which is given a camera, cleared, drawn into and only then
 * marked with overlays, as these go straight onto the finished pixels. blit then copies the views
 * into the larger pictures that writePng saves.
 */
#include "previews.h"

#include "png_write.h"
#include "render.h"

namespace models {
namespace {

void drawCar(PreviewRenderer& r, int car, const CarModels& models, const TextureStore& textures, const Shading& sh) {
    r.draw(models.body, Mat4{}, textures, sh);
    for (int w = 0; w < 4; ++w) {
        Mat4 m = translation(raceWheelCentre(car, w, 0.82f));
        // Half a turn about x reverses y and z, so the one wheel model serves both sides of the
        // car with its outer face outward.
        if (w % 2 == 1) m = m * rotationX(-180);
        r.draw(models.wheel, m, textures, sh);
    }
}

void blit(gen::Image& dst, const gen::Image& src, int x0, int y0) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            // Only the right and bottom edges are clipped, so x0 and y0 must not be negative.
            if (x0 + x >= dst.width || y0 + y >= dst.height) continue;
            const uint8_t* s = src.at(x, y);
            uint8_t* d = dst.at(x0 + x, y0 + y);
            d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
        }
}

}  // namespace

void writeCarPreviews(const std::string& folder, const std::vector<CarModels>& cars, const TextureStore& textures) {
    const int w = 480, h = 300;
    // Four columns by three rows hold twelve cars; blit's clipping drops any further ones from the
    // sheet, though they still get their own picture.
    gen::Image sheet(w * 4, h * 3, 3);
    for (size_t car = 0; car < cars.size(); ++car) {
        Shading sh;
        sh.towardLight = normalize(Vec3{0.5f, 1.0f, 0.7f});
        PreviewRenderer three(w, h);
        three.setCamera(lookAt({7.5f, 3.4f, 7.0f}, {0.1f, -0.25f, 0}, {0, 1, 0}), perspective(28, float(w) / h, 0.1f, 100));
        three.clear(rgb255(70, 78, 92), rgb255(30, 32, 38));
        drawCar(three, int(car), cars[car], textures, sh);
        // The ground line under the wheels.
        three.overlayLine({-3.6f, -0.97f, 1.6f}, {3.6f, -0.97f, 1.6f}, 1, rgb255(90, 90, 90));

        PreviewRenderer side(w, h);
        // The box is 7.8 by 4.875 units, the same 1.6 ratio as 480 x 300, so the side view is not
        // stretched.
        side.setCamera(lookAt({0, 0, 20}, {0, 0, 0}, {0, 1, 0}), orthographic(-3.9f, 3.9f, -1.5f, 3.375f, 0.1f, 100));
        side.clear(rgb255(60, 64, 72), rgb255(40, 42, 48));
        Shading flat = sh;
        flat.towardLight = {0, 0.3f, 1};
        drawCar(side, int(car), cars[car], textures, flat);
        side.overlayLine({-3.9f, -0.97f, 5}, {3.9f, -0.97f, 5}, 1, rgb255(150, 150, 150));
        // Overlays ignore depth, so both exhaust tips show even where the body would cover one.
        for (float sgn : {1.0f, -1.0f}) side.overlayDisc(exhaustTip(int(car), sgn) + Vec3{0, 0, 3}, 2.5f, rgb255(0, 255, 0));

        PreviewRenderer rear(w, h);
        rear.setCamera(lookAt({-7.5f, 2.6f, -6.5f}, {0, -0.3f, 0}, {0, 1, 0}), perspective(28, float(w) / h, 0.1f, 100));
        rear.clear(rgb255(70, 78, 92), rgb255(30, 32, 38));
        drawCar(rear, int(car), cars[car], textures, sh);

        PreviewRenderer top(w, h);
        // Looking straight down, the usual +y up vector would be parallel to the view and leave
        // lookAt without a sideways axis, so -z is up instead.
        top.setCamera(lookAt({0, 20, 0}, {0, 0, 0}, {0, 0, -1}), orthographic(-3.9f, 3.9f, -2.44f, 2.44f, 0.1f, 100));
        top.clear(rgb255(60, 64, 72), rgb255(40, 42, 48));
        Shading overhead = sh;
        overhead.towardLight = {0, 1, 0};
        drawCar(top, int(car), cars[car], textures, overhead);

        gen::Image one(w * 2, h * 2, 3);
        blit(one, top.image, w, h);
        blit(one, three.image, 0, 0);
        blit(one, rear.image, w, 0);
        blit(one, side.image, 0, h);
        writePng(folder + "/car" + std::to_string(car + 1) + ".png", one);
        // Car index 5 lands in column 1, row 1, at pixel (480, 300).
        blit(sheet, three.image, int(car % 4) * w, int(car / 4) * h);
    }
    writePng(folder + "/cars.png", sheet);
}

void writeGaragePreview(const std::string& folder, const gen::Ms3dModel& garage, const CarModels& car,
                        const TextureStore& textures) {
    const int w = 400, h = 300;
    gen::Image strip(w * 3, h, 3);
    const float turns[3] = {0, 125, 250};
    for (int i = 0; i < 3; ++i) {
        PreviewRenderer r(w, h);
        // The rightmost factor acts first: the room turns about y, tilts by 5 degrees and is then
        // pushed 9.5 units away. As the turn is in the view and not in the model matrix, the light
        // stays fixed to the room.
        Mat4 view = translation({0, -0.5f, -9.5f}) * rotationX(5) * rotationY(turns[i]);
        r.setCamera(view, perspective(35, 4.0f / 3.0f, 0.1f, 100));
        r.clear(rgb255(255, 0, 255), rgb255(255, 0, 255));   // any gap in the room shows pink
        Shading sh;
        sh.towardLight = normalize(Vec3{0.2f, 1, 0.4f});
        r.draw(garage, Mat4{}, textures, sh);
        r.draw(car.body, Mat4{}, textures, sh);
        for (int wheel = 0; wheel < 4; ++wheel) {
            Mat4 m = translation(garageWheelCentre(0, wheel));
            if (wheel % 2 == 1) m = m * rotationX(-180);
            r.draw(car.wheel, m, textures, sh);
        }
        blit(strip, r.image, i * w, 0);
    }
    writePng(folder + "/garage.png", strip);
}

}  // namespace models
