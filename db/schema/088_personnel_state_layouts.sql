/* State-court layouts of the personnel annex (RGF annex 1). */

-- Resource group of an allocation (with FONCODIGO): GO counts the health
-- programmes of group 1, code 07 among the deductions.
ALTER TABLE DESDIS ADD FONGRUPO VARCHAR(4);
