/* Rows every database needs. */

-- Schema level of the suite database (the module refuses 19248 and below).
INSERT INTO VERSAO (NROSCRIPT) VALUES (19249);
