/*
 * Lists the standard ECU's parameters as shapes per family and loads them into a parameter table.
 * Four functions build the sets, the standard one here and the pressure, calibration and service
 * ones in their own files. DefineIn runs them in a fixed order through the table's Define, then
 * fills in the first family's car values. SetCarValues looks up each car entry for one family and
 * stores its values element by element.
 */
#include "EcuParameterSet.h"

#include "EcuParamShapes.h"

#include <cstdint>

using namespace EcuParamShapes;

// An id may appear once per family with a different shape: 22 is an unsigned byte in the first
// family and a signed byte in the second, and 31 is a 3 by 3 map in the first but a single byte in
// the second. The table must therefore tell entries apart by id and family. Entries left at family
// 0 answer in both.
std::vector<TEcuParam> TEcuParameterSet::Standard()
{
    // Only Word(121) gets a starting value here, one element of 2560 matching its single-word
    // shape; every other entry leaves Raw empty.
    return {
        // Identity, session and configuration header.
        Words(3, 2),
        Map(13, 2, 8, First),
        Map(84, 13, 12),
        Byte(21),
        Words(51, 1),
        Byte(64),
        Bytes(53, 30),
        WithValues(Word(121), {2560}),
        // Error words of each family.
        Bytes(29, 5, First),
        Bytes(57, 5, Second),
        // Injector words of the errors: gas injectors (32, high byte 34) and petrol-injector
        // signals (33, high byte 35).
        Byte(32),
        Byte(33),
        Byte(34),
        Byte(35),
        // Lambda.
        Byte(4),
        Byte(5),
        Byte(6),
        Byte(7),
        Byte(8),
        Byte(9),
        Byte(10),
        Byte(11),
        // Changeover, ignition and injection values.
        Byte(14, Second),
        Byte(15),
        Word(16),
        Byte(17),
        Word(18),
        Byte(20),
        Byte(22, First),
        SignedByte(22, Second),
        Byte(23),
        Word(24),
        Bytes(25, 10),
        Byte(26),
        Map(31, 3, 3, First),
        Byte(31, Second),
        Word(48, First),
        Words(50, 2, First),
        Word(50, Second),
        Byte(52),
        Byte(54, First),
        Byte(56),
        Word(59),
        Word(60),
        Byte(62),
        Byte(67),
        Byte(68),
        Byte(70),
        Byte(71),
        Byte(72),
        Word(73, First),
        Words(74, 2),
        Word(75),
        Byte(78, First),
        Word(79, First),
        Bytes(81, 4),
        Word(85, First),
        Words(86, 3),
        Word(88, First),
        Word(98, First),
        Word(100, First),
        Byte(102, First),
        Words(105, 4, First),
        SignedWords(105, 15, Second),
        Byte(106),
        Byte(107),
        Byte(108),
        Byte(109),
        Byte(110, First),
        Bytes(110, 9, Second),
        Map(113, 12, 12, First),
        Words(113, 2, Second),
        SignedByte(116, First),
        Byte(116, Second),
        Byte(117),
        Byte(118),
        Byte(119),
        Byte(122),
        Word(128),
        Byte(135),
        Byte(136),
        Byte(137),
        Bytes(140, 4, Second),
        Word(141),
        Word(142),
        Byte(144),
        Word(146),
        Word(147),
        Word(150),
        Bytes(151, 3),
        Words(152, 8, First),
        Word(152, Second),
        Words(154, 10),
        Words(155, 3),
        Word(156),
        Word(157, Second),
        SignedBytes(158, 12, First),
        Bytes(158, 9, Second),
        Words(160, 4, First),
        Map(160, 2, 8, Second),
        Words(161, 2, First),
        Byte(162, Second),
        Bytes(163, 2, First),
        Bytes(170, 2, First),
        Byte(171, First),
        Bytes(171, 16, Second),
        Word(172, First),
        SignedWords(172, 16, Second),
        Word(173, Second),
        Byte(174, Second),
        Words(175, 4, Second),
        Byte(176, First),
        Words(176, 2, Second),
        Bytes(177, 12, First),
        Word(177, Second),
        Byte(178, First),
        Word(178, Second),
        Words(179, 2, First),
        Byte(180, First),
        Byte(181, First),
        Word(182, First),
        Bytes(185, 2, First),
        Byte(187, First),
        Byte(188, First),
        Words(189, 12, First),
        Bytes(189, 2, Second),
        Byte(191, First),
        Byte(195),
        Words(198, 4, First),
        Word(200),
        Word(201, First),
        Word(207, First),
        Byte(213, First),
        Byte(214, Second),
        Bytes(217, 10),
        Words(218, 10),
        Words(219, 6),
        Words(226, 4),
        Byte(230, First),
        Bytes(231, 4),
        SignedWords(232, 2),
        Bytes(233, 10),
        Bytes(234, 12),
        // Temperature sensors and the ECU-held characteristic.
        Word(134),
        SignedBytes(138, 5),
        Bytes(139, 30),
        // Option words, K map axes and corrections, injector sequences and order.
        Words(192, 2, First),
        Word(193, First),
        Words(193, 2, Second),
        SignedWords(55, 12),
        SignedWords(61, 12),
        SignedMap(149, 4, 4),
        Bytes(14, 8, First),
        Bytes(13, 5, Second),
        // Emission tables, cut-off and level sensor.
        Words(12, 12),
        Bytes(130, 12),
        Map(112, 3, 12, First),
        Words(112, 8, Second),
        Words(111, 4, First),
        Bytes(111, 8, Second),
        Words(132, 4, First),
        Byte(36),
        Bytes(37, 4),
        // Temperature corrections, changeover and switch-on temperatures.
        Bytes(42, 10),
        Bytes(43, 9),
        Bytes(92, 10),
        Bytes(93, 9),
        Bytes(104, 2, First),
        Bytes(104, 15, Second),
        Bytes(47, 9, First),
        // Pressures, split fuel, sensor calibration and injector type.
        Words(123, 15),
        SignedWords(124, 15),
        Bytes(196, 10),
        Bytes(197, 10),
        SignedWords(120, 6),
        Bytes(148, 2),
        // Diagnosis, service record, note and information block.
        Bytes(28, 5, First),
        Bytes(58, 5, Second),
        Map(49, 3, 3, Second),
        Bytes(227, 25),
        Bytes(27, 48, First),
        Bytes(194, 30),
        // Reset flag, programming date and open-loop times.
        Byte(1),
        Word(30),
        Words(127, 12),
        // Injection tables and changeover curves of the first family.
        Words(38, 8, First),
        Bytes(39, 8, First),
        Map(44, 5, 8, First),
        Bytes(45, 5, First),
        Map(46, 2, 9, First),
    };
}

// Each set function is called afresh, and the loop moves each parameter out of that temporary
// vector into the table. Only the first family's car is applied; the second family's values need a
// separate SetCarValues call with SecondFamily.
void TEcuParameterSet::DefineIn(TParamTable& table)
{
    // Later sets replace what an earlier one defined with the same id and family.
    for (auto set : {Standard, PressureParams, CalibrationParams, ServiceParams})
        for (TEcuParam& p : set())
            table.Define(std::move(p));
    // Runs after all four sets are defined, so the car values land on the final shapes and not on
    // entries a later set replaced.
    SetCarValues(table, FirstFamily);
}

// Any family other than SecondFamily, including 0 and unknown numbers, gets the first family's
// car.
const std::vector<TEcuParameterSet::TCarValues>& TEcuParameterSet::Car(int family)
{
    return family == SecondFamily ? SecondFamilyCar() : FirstFamilyCar();
}

void TEcuParameterSet::SetCarValues(TParamTable& table, int family)
{
    for (const TCarValues& values : Car(family)) {
        TEcuParam* p = table.Find(values.Id, family);
        // A car entry whose id the table can't find for this family is skipped without error.
        if (!p)
            continue;
        // Stops at the shorter of the car's values and the parameter's Raw. Three values for a
        // two-element parameter store only elements 0 and 1, and a shorter car entry leaves the
        // remaining elements as they were.
        for (size_t i = 0; i < values.Raw.size() && i < p->Raw.size(); ++i)
            p->Store(static_cast<int>(i), values.Raw[i]);
    }
}
