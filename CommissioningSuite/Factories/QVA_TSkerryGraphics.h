// The program's pictures: every image set and picture file it shows.
#pragma once

#include <string>
#include <vector>

struct TSkerryImageRegistration {
  std::string SetName;
  std::string ImageName;
  std::string FileName;  // relative to the program's folder, "\" separated
  int ImageType;         // 1 JPEG, 0 bitmap
};

// Every picture in registration order (256 of them).
const std::vector<TSkerryImageRegistration>& SkerryImageRegistrations();

// Registers them with the image factory; later calls do nothing.
void RegisterSkerryGraphics();
