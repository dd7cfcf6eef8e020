// Small string and bit routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string StrLeft(std::string_view S, int Count);
std::string StrRestOf(std::string_view S, int From);  // from 1-based From to the end
int StrILastPos(std::string_view SubStr, std::string_view S);  // last occurrence; case counts
// True when S reads as an integer other than -9999 (the program's "no value").
bool StrIsDigit(std::string_view S);
bool StrIsXDigit(std::string_view S);
bool CharIsXDigit(char C);
std::string StrStripNonNumberChars(std::string_view S);  // keeps "+", "-", "." and digits
char CharUpper(char C);

uint32_t SetBit(uint32_t Value, uint8_t Bit);
bool TestBit(uint32_t Value, uint8_t Bit);  // bit (Bit mod 8) of the low byte
void BooleansToBits(uint32_t& Value, const std::vector<bool>& Bools);  // the first 32 at most
void BitsToBooleans(uint32_t Value, std::array<bool, 8>& Bools);      // the low byte

double CelsiusToFahrenheit(double C);
