/* Columns and tables of the suite that the annex reports read. */

-- Revenue chart: the national heading a local heading derives from, the
-- code as digits and its first three level codes.
ALTER TABLE RECTAB ADD CODRE_ORIGEM VARCHAR(25);
ALTER TABLE RECTAB ADD CODRENUMERO  VARCHAR(25);
ALTER TABLE RECTAB ADD N1           VARCHAR(25);
ALTER TABLE RECTAB ADD N2           VARCHAR(25);
ALTER TABLE RECTAB ADD N3           VARCHAR(25);

-- Extra-budgetary allocations of unpaid commitments: "S" when processed.
ALTER TABLE DESDIS ADD RPROC CHAR(1);

-- Expense natures down to the sub-item ("3.1.90.11.74.01").
CREATE TABLE TABCATEC_SUB (
  CATECSUB   VARCHAR(30) NOT NULL,
  CATEGORIA  VARCHAR(1),
  GRUPO      VARCHAR(1),
  MODALIDADE VARCHAR(2),
  ELEMENTO   VARCHAR(2),
  DESDOBRO   VARCHAR(2),
  NOME       VARCHAR(150),
  CONSTRAINT PK_TABCATEC_SUB PRIMARY KEY (CATECSUB)
);
