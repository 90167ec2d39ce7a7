/** @file LandBrush.h Painting brushes: small grids of weights, a built-in default and the brush list file. */
#pragma once

#include <memory>
#include <string>
#include <vector>

/**
 * A brush of width x height weights (0..1, row-major). It covers (width - 1) x (height - 1) cells:
 * brush cell (j, i) uses the weights at its four corners. The centre is the brush column and row
 * placed on the target cell.
 */
struct LandBrush {
    int width = 0;
    int height = 0;
    std::string name;
    std::vector<float> weights;
    int centreColumn = 0;
    int centreRow = 0;

    float at(int col, int row) const { return weights[static_cast<size_t>(row) * width + col]; }
    /// Takes the size and the grey levels of a 24/32-bit TGA; false (brush untouched) when it cannot be read.
    bool LoadImage(const std::string& path);
    /// "Default square 3": 4 x 4 with the inner 2 x 2 weights 1, centre (1, 1), paints 3 x 3 cells.
    static LandBrush makeDefault();
};

using LandBrushList = std::vector<std::unique_ptr<LandBrush>>;

/// The file every map load reads its brushes from.
inline constexpr const char* kBrushListFile = "Data\\LandTextures\\Brushes.xml";

/// Appends a brush made from the image; false (nothing appended) when the image cannot be read.
bool AddBrushFromImage(LandBrushList& list, const std::string& imagePath);
/// Appends the brushes of the file; false when the file or its root is missing or a brush fails (earlier ones stay).
bool LoadBrushList(LandBrushList& list, const std::string& path);
/// The first brush whose name equals the text exactly, or null.
const LandBrush* FindBrush(const LandBrushList& list, const std::string& name);
