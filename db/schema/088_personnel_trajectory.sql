/* Personnel expenditure (RGF annex 1): the return trajectory to the
   maximum limit, one row per period in which the expenditure exceeded it.
   Percentages are kept as text, the number with a dot and two decimals
   followed by "%" ("54.35%"), wide enough for any percentage. */

CREATE TABLE ANEXO_RGF_01_TRAJETORIA (
  QUAD        INTEGER NOT NULL,
  ANO         INTEGER NOT NULL,
  ENTIDADE    VARCHAR(1) NOT NULL,
  PRAZO       VARCHAR(11),
  DTP_E       VARCHAR(12),
  DTP_L       VARCHAR(12),
  DTP_M       VARCHAR(12),
  DTP_2       VARCHAR(12),
  DTP_3       VARCHAR(12),
  RM          VARCHAR(12),
  RR          VARCHAR(12),
  EXED        VARCHAR(12),
  PIB         VARCHAR(1),
  LAYOUT_STN  VARCHAR(1) NOT NULL,
  SEMESTRAL   VARCHAR(1)
);
CREATE INDEX IX_ANEXO_RGF_01_TRAJETORIA ON ANEXO_RGF_01_TRAJETORIA (ANO, ENTIDADE, LAYOUT_STN, QUAD);
